// The site window on a large site, offscreen, in one process: how long the
// table takes to fill, how much memory it grows by, and the longest time the
// event loop does not answer while the site is read, sorted by width,
// filtered and applied.
//   larkspire_bench_sitewindow SITE_FOLDER [--apply]
// Prints one JSON object. --apply writes every page (use a copy of the site).

#include "applycontroller.h"
#include "qtplatform.h"
#include "sitefilter.h"
#include "sitemodel.h"
#include "sitewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace larkspire::sitewindow;

namespace {

// Peak resident memory so far, in KB.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The longest gap between the ticks of a 1 ms timer: how long the event loop
// kept a user waiting.
class StallWatch : public QObject
{
public:
    StallWatch()
    {
        connect(&m_tick, &QTimer::timeout, this, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_tick.start(1);
        m_since.start();
    }
    qint64 takeLongest()
    {
        const qint64 longest = qMax(m_longest, m_since.elapsed());
        m_longest = 0;
        m_since.restart();
        return longest;
    }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Runs the event loop until signal fires, then the stall during it.
template<typename Sender, typename Signal> qint64 waitFor(Sender &sender, Signal signal, StallWatch &watch)
{
    QSignalSpy spy(&sender, signal);
    watch.takeLongest();
    if (!spy.wait(600000))
        qFatal("timed out");
    return watch.takeLongest();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        qFatal("usage: larkspire_bench_sitewindow SITE_FOLDER [--apply]");
    const QString folder = args[1];

    larkspire::QtPlatform platform;
    SiteWindow window(platform);
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    StallWatch watch;
    const long before = peakKb();

    QElapsedTimer fill;
    qint64 firstRowsMs = -1;
    // The first batch of rows, as the user first sees the table fill.
    QObject::connect(&window.model(), &QAbstractItemModel::rowsInserted, &window, [&] {
        if (firstRowsMs < 0)
            firstRowsMs = fill.elapsed();
    });
    fill.start();
    window.openFolder(folder);
    const qint64 readStall = waitFor(window, &SiteWindow::siteRead, watch);
    const qint64 fillMs = fill.elapsed();
    QApplication::processEvents();
    const long grown = peakKb() - before;

    QElapsedTimer sort;
    watch.takeLongest();
    sort.start();
    window.table().sortByColumn(SiteModel::TitleColumn, Qt::DescendingOrder);
    QApplication::processEvents();
    const qint64 sortMs = sort.elapsed();
    const qint64 sortStall = watch.takeLongest();

    window.filter().setText(QStringLiteral("the"));
    QApplication::processEvents();
    window.filter().setCode(QStringLiteral("description-duplicate"));
    QApplication::processEvents();
    const qint64 filterStall = watch.takeLongest();
    window.filter().setText(QString());
    window.filter().setCode(QString());
    QApplication::processEvents();

    // One title typed into the table, as a user edits a cell: its findings
    // and what every page shares with it worked out again.
    watch.takeLongest();
    QElapsedTimer edit;
    edit.start();
    window.model().setData(window.model().index(0, SiteModel::TitleColumn), QStringLiteral("A title typed in"));
    QApplication::processEvents();
    const qint64 editMs = edit.elapsed();
    const qint64 editStall = watch.takeLongest();

    QJsonObject result{{QStringLiteral("pages"), window.model().rowCount()},
                       {QStringLiteral("fill_ms"), fillMs},
                       {QStringLiteral("first_rows_ms"), firstRowsMs},
                       {QStringLiteral("growth_kb"), qlonglong(grown)},
                       {QStringLiteral("read_stall_ms"), readStall},
                       {QStringLiteral("sort_by_width_ms"), sortMs},
                       {QStringLiteral("sort_stall_ms"), sortStall},
                       {QStringLiteral("filter_stall_ms"), filterStall},
                       {QStringLiteral("edit_ms"), editMs},
                       {QStringLiteral("edit_stall_ms"), editStall}};

    if (args.contains(QStringLiteral("--apply"))) {
        window.defaultsForm().setDefaults({QStringLiteral("Acme"), QStringLiteral("a, b"), {}, {}, false, {}});
        QList<EditChange> descriptions;
        for (int row = 0; row < window.model().rowCount(); ++row) {
            if (window.model().page(row).text(EditField::Description).isEmpty())
                descriptions.append({row, EditField::Description, QStringLiteral("Words for the page")});
        }
        window.model().applyEdits(descriptions);
        QElapsedTimer apply;
        apply.start();
        window.applyController().writePages(true, ApplyScope::Every);
        result.insert(QStringLiteral("apply_stall_ms"),
                      waitFor(window.applyController(), &ApplyController::applied, watch));
        result.insert(QStringLiteral("apply_ms"), apply.elapsed());
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
