#include "commandline.h"
#include "gui.h"
#include "larkspire_version.h"
#include "qtplatform.h"
#include "sitewindow.h"
#include "texts.h"

#include <QApplication>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QtMessageHandler g_defaultHandler = nullptr;
QStringList g_windowSystemSays;

// While the window system is being opened: its complaints are held back, and
// a failure to open it ends the program cleanly instead of aborting, in Qt's
// own words (a missing plugin, say).
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        for (const QString &said : g_windowSystemSays + QStringList{message})
            std::fprintf(stderr, "larkspire: %s\n", qPrintable(said));
        std::_Exit(1);
    }
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
        g_windowSystemSays.append(message);
        return;
    }
    g_defaultHandler(type, context, message);
}

// Whether a program may connect to the local socket at this path; a name
// starting with '@' is in the abstract namespace, where X servers listen too.
bool socketAnswers(const std::string &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (path.front() == '@')
        address.sun_path[0] = '\0';
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size());
    const bool answered = connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    close(fd);
    return answered;
}

// An X display: a local one (":N", "unix:N") is there when its server's
// socket answers; one on another host is taken to be there, and if it is
// not, Qt says why in its own words.
bool xDisplayThere(const char *name)
{
    if (!name || !*name)
        return false;
    const std::string display(name);
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return true;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    const std::string path = "/tmp/.X11-unix/X" + number;
    return socketAnswers('@' + path) || socketAnswers(path);
}

// A Wayland compositor: its socket, named by WAYLAND_DISPLAY (wayland-0 when
// unset), under XDG_RUNTIME_DIR unless the name is a path.
bool waylandThere()
{
    const char *set = std::getenv("WAYLAND_DISPLAY");
    const std::string name = set && *set ? set : "wayland-0";
    if (name.front() == '/')
        return socketAnswers(name);
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && socketAnswers(std::string(runtime) + '/' + name);
}

// Whether the platform Qt will pick needs a display that is not there: X or
// Wayland, or the choice between them Qt makes when none is named, with no
// server to connect to. Any other platform (offscreen, say) needs none, and
// a platform that cannot be loaded is Qt's to explain. Named as Qt reads it:
// -platform (or --platform) over QT_QPA_PLATFORM; -display names the X one.
bool displayMissing(int argc, char *argv[])
{
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    const char *xDisplay = std::getenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (std::strcmp(arg, "-platform") == 0)
            platforms = argv[i + 1];
        else if (std::strcmp(arg, "-display") == 0)
            xDisplay = argv[i + 1];
    }
    if (platforms.isEmpty())
        platforms = "wayland;xcb";
    for (const QByteArray &platform : platforms.split(';')) {
        const QByteArray base = platform.split(':').first();
        if (base == "xcb") {
            if (xDisplayThere(xDisplay))
                return false;
        } else if (base.startsWith("wayland")) {
            if (waylandThere())
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    larkspire::SiteWindowRequest site;
    if (const QStringList arguments = larkspire::argumentsOf(argc, argv); larkspire::wantsCommandLine(arguments)) {
        site = larkspire::siteWindowRequest(arguments);
        if (!site.wanted)
            return larkspire::commandLineMain(argc, argv);
    }

    if (displayMissing(argc, argv)) {
        std::fputs(larkspire::texts::kNeedsDesktop, stderr);
        std::fputc('\n', stderr);
        return 1;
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
        larkspire::QtPlatform platform;
        larkspire::sitewindow::SiteWindow window(platform);
        platform.setParentWindow(&window);
        window.show();
        // Without a folder the window asks for one; cancelled, it stays open, empty.
        if (site.folder.isEmpty())
            window.chooseFolder();
        else
            window.openFolder(site.folder);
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
