#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    QLabel label(QStringLiteral("Datewright"));
    label.show();
    return app.exec();
}
