// Run when building: draws the program icon (datewright.svg) at the sizes
// the window system is given for a window icon, as Qt's SVG icon engine
// draws them, and writes the pixels as a C++ source file.
//
//   window_icon_pixels <icon.svg> <out.cpp>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon.svg> <out.cpp>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    // The sizes Qt gives the window system for an icon without sizes of
    // its own (a scalable one).
    const int sizes[] = {16, 32, 64, 128};
    QByteArray out = "// Made when building, from desktop/datewright.svg: the window icon's\n"
                     "// pixels (premultiplied ARGB, a row at a time) at 16, 32, 64 and 128.\n"
                     "#include <QtGlobal>\n\n"
                     "extern const int kWindowIconSizes[4] = {16, 32, 64, 128};\n"
                     "extern const quint32 kWindowIconPixels[] = {\n";
    for (int size : sizes) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        if (image.size() != QSize(size, size)) {
            std::fprintf(stderr, "%s: the icon cannot be drawn at %d x %d (is Qt's SVG icon plugin there?)\n",
                         argv[0], size, size);
            return 1;
        }
        for (int y = 0; y < size; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                out += "0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + "u,"
                       + ((x + 1) % 8 ? "" : "\n");
        }
    }
    out += "};\n";
    // Written whole or not at all: a build stopped halfway leaves no half icon.
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
