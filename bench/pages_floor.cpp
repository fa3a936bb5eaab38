// The floor for putting the tags into a site: for every .html and .htm file
// under the folders given, read it, parse it with the same HTML5 parser and
// the same options, and write the same bytes back in one step (QSaveFile),
// on as many threads as larkspire uses. Nothing is decided or changed.
// With --read-only, the floor for auditing a site: the same without the
// writing.

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <gumbo.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList pages;
    QStringList folders = QCoreApplication::arguments().mid(1);
    const bool readOnly = folders.removeAll(QStringLiteral("--read-only")) > 0;
    for (const QString &folder : folders) {
        QStringList found;
        QDirIterator it(folder, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        pages += found;
    }

    std::atomic<qsizetype> next{0};
    std::atomic<int> failed{0};
    const int workers = int(qMin<qsizetype>(qMax(1, QThread::idealThreadCount()), pages.size()));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (qsizetype i = next++; i < pages.size(); i = next++) {
                QFile in(pages[i]);
                if (!in.open(QIODevice::ReadOnly)) {
                    ++failed;
                    continue;
                }
                const QByteArray bytes = in.readAll();
                in.close();
                GumboOptions options = kGumboDefaultOptions;
                options.max_errors = 0;
                GumboOutput *tree = gumbo_parse_with_options(&options, bytes.constData(), size_t(bytes.size()));
                gumbo_destroy_output(&options, tree);
                if (readOnly)
                    continue;
                QSaveFile out(pages[i]);
                if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                    ++failed;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::fprintf(stderr, "%lld pages, %d failed\n", static_cast<long long>(pages.size()), failed.load());
    return failed ? 1 : 0;
}
