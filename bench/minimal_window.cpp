// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show one window of the main window's size.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(635, 400);
    window.show();
    return app.exec();
}
