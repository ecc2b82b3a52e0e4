// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show one window of the main window's size. With --label the
// window shows one line of text as its content, the least a window with
// text does: it shows what the font system's first start costs any
// program that shows text.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--label")))
        window.setCentralWidget(new QLabel(QStringLiteral("Datewright")));
    window.resize(635, 400);
    window.show();
    return app.exec();
}
