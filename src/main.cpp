#include "commandline.h"
#include "gui.h"
#include "larkspire_version.h"
#include "qtplatform.h"
#include "texts.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// While the window system is being opened: its complaints are replaced by
// one plain line, and a failure to open it ends the program cleanly instead
// of aborting.
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(larkspire::texts::kNeedsDesktop, stderr);
        std::fputc('\n', stderr);
        std::_Exit(1);
    }
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0)
        return;
    g_defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (larkspire::wantsCommandLine(argc, argv))
        return larkspire::commandLineMain(argc, argv);

    g_defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_defaultHandler);
    QApplication::setApplicationName(QStringLiteral("larkspire"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPIRE_VERSION_STRING));

    larkspire::QtPlatform platform;
    larkspire::GUI window(platform);
    platform.setParentWindow(&window);
    window.centre();
    window.show();
    return app.exec();
}
