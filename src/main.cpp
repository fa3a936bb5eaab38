#include "commandline.h"
#include "gui.h"
#include "larkspire_version.h"
#include "qtplatform.h"
#include "sitewindow.h"
#include "texts.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_defaultHandler = nullptr;
QStringList g_windowSystemSays;

bool noDisplay(const QString &message)
{
    return message.contains(QLatin1String("could not connect to display")) ||
           message.contains(QLatin1String("Failed to create wl_display"));
}

// While the window system is being opened: its complaints are held back, and
// a failure to open it ends the program cleanly instead of aborting, with
// one plain line when there is no display to show the window on, and with
// Qt's own words for any other failure (a missing plugin, say).
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        if (std::any_of(g_windowSystemSays.cbegin(), g_windowSystemSays.cend(), noDisplay)) {
            std::fputs(larkspire::texts::kNeedsDesktop, stderr);
            std::fputc('\n', stderr);
        } else {
            for (const QString &said : g_windowSystemSays + QStringList{message})
                std::fprintf(stderr, "larkspire: %s\n", qPrintable(said));
        }
        std::_Exit(1);
    }
    if ((context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) || noDisplay(message)) {
        g_windowSystemSays.append(message);
        return;
    }
    g_defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    larkspire::SiteWindowRequest site;
    if (larkspire::wantsCommandLine(argc, argv)) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        site = larkspire::siteWindowRequest(arguments);
        if (!site.wanted)
            return larkspire::commandLineMain(argc, argv);
    }

    g_defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_defaultHandler);
    g_windowSystemSays.clear();
    QApplication::setApplicationName(QStringLiteral("larkspire"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPIRE_VERSION_STRING));

    if (site.wanted) {
        // The site window remembers its sites and its layout; the tag window remembers nothing.
        QApplication::setOrganizationName(QStringLiteral("larkspire"));
        larkspire::endOnRequestsFromOutside();
        larkspire::sitewindow::SiteWindow window;
        QString folder = site.folder;
        if (folder.isEmpty()) {
            folder = QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Open Site Folder"));
            if (folder.isEmpty())
                return 0;
        }
        window.show();
        window.openFolder(folder);
        return app.exec();
    }

    larkspire::QtPlatform platform;
    larkspire::GUI window(platform);
    platform.setParentWindow(&window);
    larkspire::endOnRequestsFromOutside();
    window.centre();
    window.show();
    return app.exec();
}
