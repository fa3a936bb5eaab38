#include "gui.h"
#include "larkspire_version.h"
#include "qtplatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("larkspire"));
    QApplication::setApplicationVersion(QStringLiteral(LARKSPIRE_VERSION_STRING));

    larkspire::QtPlatform platform;
    larkspire::GUI window(platform);
    platform.setParentWindow(&window);
    window.centre();
    window.show();
    return app.exec();
}
