// The start-up floor: the least a Qt Widgets program of the main window's
// size shows. Same size as the main window (668 x 493), one label.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.setFixedSize(668, 493);
    QLabel label(QStringLiteral("A minimal Qt Widgets window"), &window);
    label.move(40, 40);
    window.show();
    return app.exec();
}
