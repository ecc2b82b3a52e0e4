// The rules of the layers that the compiler cannot hold: no include climbs
// out of a folder with ".." ("../calendar/X.h" is found from the including
// file's own folder, "platform/../app/X.h" through the layer's include
// root, both past what the layer may see); a layer includes "X/..." only
// from its own folder and those below (a header that no file of its own
// layer includes is compiled only where the higher layers are seen); and
// Qt's message boxes and file dialogs and files opened for writing stay in
// platform/, behind its services. The tree is read from the source folder;
// every finding is reported as file:line.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QStringList kSourceFolders = {QStringLiteral("platform"), QStringLiteral("framework"),
                                    QStringLiteral("calendar"), QStringLiteral("objects"),
                                    QStringLiteral("app"),      QStringLiteral("tests"),
                                    QStringLiteral("bench"),    QStringLiteral("fuzz"),
                                    QStringLiteral("scripts")};
// The program's layers, lowest first: each may include only its own
// folder and those before it.
const QStringList kLayers = {QStringLiteral("platform"), QStringLiteral("framework"),
                             QStringLiteral("calendar"), QStringLiteral("objects"),
                             QStringLiteral("app")};
// The program's layers above the platform, where the dialogs and writes
// are looked for. The tests, benchmarks and fuzz targets make their own
// fixture files, and the platform's tests look into Qt's dialogs.
const QStringList kLayersAbovePlatform = {QStringLiteral("framework"), QStringLiteral("calendar"),
                                          QStringLiteral("objects"), QStringLiteral("app")};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The source with its comments blanked and, when `strings` is set, the
// insides of its string and character literals too. Line breaks stay, so
// positions keep their lines.
QString blanked(const QString &src, bool strings)
{
    QString out = src;
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < out.size(); ++k)
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
    };
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src[i];
        if (src.mid(i, 2) == QLatin1String("//")) {
            qsizetype end = src.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (src.mid(i, 2) == QLatin1String("/*")) {
            qsizetype end = src.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('"')) {
            // A raw string: R"delimiter( ... )delimiter".
            qsizetype p = i;
            while (p > 0 && isIdentifierChar(src[p - 1]))
                --p;
            const QString prefix = src.mid(p, i - p);
            if (prefix.endsWith(QLatin1Char('R')) && QStringList{"R", "uR", "UR", "LR", "u8R"}.contains(prefix)) {
                const qsizetype open = src.indexOf(QLatin1Char('('), i);
                const QString close = QLatin1Char(')') + src.mid(i + 1, open - i - 1) + QLatin1Char('"');
                qsizetype end = open < 0 ? -1 : src.indexOf(close, open);
                end = end < 0 ? n : end + close.size();
                if (strings)
                    blank(i + 1, end - 1);
                i = end;
                continue;
            }
            qsizetype k = i + 1;
            while (k < n && src[k] != QLatin1Char('"') && src[k] != QLatin1Char('\n'))
                k += src[k] == QLatin1Char('\\') ? 2 : 1;
            if (strings)
                blank(i + 1, k);
            i = k + 1;
        } else if (c == QLatin1Char('\'') && !(i > 0 && src[i - 1].isLetterOrNumber())) {
            // A character literal (after a digit it separates digits: 1'000).
            qsizetype k = i + 1;
            while (k < n && src[k] != QLatin1Char('\'') && src[k] != QLatin1Char('\n'))
                k += src[k] == QLatin1Char('\\') ? 2 : 1;
            if (strings)
                blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

int lineAt(const QString &text, qsizetype pos)
{
    return int(QStringView(text).left(pos).count(QLatin1Char('\n'))) + 1;
}

struct Finding {
    int line;
    QString rule;
};

// What breaks the rules in one file, by its path from the source folder
// (the path decides which rules hold).
QList<Finding> findings(const QString &path, const QString &source)
{
    const QString folder = path.section(QLatin1Char('/'), 0, 0);
    const QString code = blanked(source, false);    // comments gone
    const QString tokens = blanked(source, true);   // literals emptied too
    QList<Finding> found;
    auto report = [&](const QRegularExpression &re, const QString &text, const QString &rule,
                      const std::function<bool(const QRegularExpressionMatch &)> &excused = {}) {
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!excused || !excused(m))
                found.append({lineAt(text, m.capturedStart()), rule});
        }
    };

    static const QRegularExpression upInclude(
        QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*["<]([^">\n]*/)?\.\./)"), QRegularExpression::MultilineOption);
    report(upInclude, code, QStringLiteral("an include climbing out with \"..\""));
    // The tests, benchmarks and fuzz targets stand above every layer.
    const qsizetype layer = kLayers.indexOf(folder);
    if (layer >= 0) {
        // The quote is written \x22: moc reads raw strings as plain ones.
        static const QRegularExpression layerInclude(
            QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*[\x22<]([A-Za-z_]+)/)"), QRegularExpression::MultilineOption);
        report(layerInclude, code, QStringLiteral("an include of a higher layer"),
               [&](const QRegularExpressionMatch &m) { return kLayers.indexOf(m.captured(1)) <= layer; });
    }
    if (!kLayersAbovePlatform.contains(folder))
        return found;

    static const QRegularExpression dialogs(QStringLiteral(R"(\bQ(MessageBox|FileDialog)\b)"));
    report(dialogs, tokens, QStringLiteral("a message box or file dialog of Qt's outside platform/"));

    const QString writing = QStringLiteral("a file opened for writing outside platform/");
    // An in-memory buffer may be opened for writing; its name is known from
    // its declaration.
    QStringList buffers;
    static const QRegularExpression bufferDeclaration(QStringLiteral(R"(\bQBuffer\s+(\w+))"));
    for (auto it = bufferDeclaration.globalMatch(tokens); it.hasNext();)
        buffers << it.next().captured(1);
    static const QRegularExpression writeMode(
        QStringLiteral(R"(\b(QIODevice|QIODeviceBase|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)"));
    report(writeMode, tokens, writing, [&](const QRegularExpressionMatch &m) {
        const qsizetype start = std::max({tokens.lastIndexOf(QLatin1Char(';'), m.capturedStart()),
                                          tokens.lastIndexOf(QLatin1Char('{'), m.capturedStart()),
                                          tokens.lastIndexOf(QLatin1Char('}'), m.capturedStart())}) + 1;
        const QString statement = tokens.mid(start, m.capturedStart() - start);
        for (const QString &b : buffers)
            if (statement.contains(QRegularExpression(QStringLiteral(R"(\b%1\s*(\.|->)\s*open\s*\()").arg(b))))
                return true;
        return false;
    });
    static const QRegularExpression fileStreams(QStringLiteral(R"(\b(basic_|w)?o?fstream\b|\bQSaveFile\b)"));
    report(fileStreams, tokens, writing);
    // The C calls: their mode is a string, so they are read with literals.
    static const QRegularExpression cOpen(QStringLiteral(R"(\b(f|fre|fd)open\s*\([^;]*"[^"]*[wa+][^"]*")"));
    report(cOpen, code, writing);
    static const QRegularExpression posixOpen(
        QStringLiteral(R"(\bopen(at)?\s*\([^;]*\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b|\bcreat\s*\()"));
    report(posixOpen, tokens, writing);
    return found;
}

}  // namespace

class TestLayerRules : public QObject {
    Q_OBJECT
private slots:
    void rulesFindWhatTheyMean_data();
    void rulesFindWhatTheyMean();
    void treeKeepsTheRules();
};

void TestLayerRules::rulesFindWhatTheyMean_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<int>>("lines");  // of the findings
    using L = QList<int>;
    QTest::newRow("include of ../") << "platform/A.cpp" << "#include \"../calendar/Calrender.h\"\n" << L{1};
    QTest::newRow("include of ../ in a test") << "tests/t.cpp" << "\n  #  include <../app/Camain.h>\n" << L{2};
    QTest::newRow("include of ../ inside the path") << "objects/A.cpp" << "#include \"platform/../app/Camain.h\"\n" << L{1};
    QTest::newRow("include from the root") << "objects/A.cpp" << "#include \"calendar/Calrender.h\"\n" << L{};
    QTest::newRow("include of a higher layer in a header") << "framework/A.h"
        << "#pragma once\n#include \"platform/Types.h\"\n#include \"objects/Kimage.h\"\n" << L{3};
    QTest::newRow("includes of the layers below and its own") << "calendar/A.cpp"
        << "#include \"calendar/A.h\"\n#include \"framework/KGraphc.h\"\n#include \"platform/Types.h\"\n" << L{};
    QTest::newRow("include of every higher layer") << "platform/A.cpp"
        << "#include \"framework/B.h\"\n#include <calendar/C.h>\n#include \"objects/D.h\"\n#include \"app/E.h\"\n"
        << L{1, 2, 3, 4};
    QTest::newRow("include of the top layer from the one below") << "objects/A.cpp" << "#  include \"app/Camain.h\"\n" << L{1};
    QTest::newRow("includes of Qt and of the form compiler") << "platform/A.cpp"
        << "#include <QtGui/QImage>\n#include \"ui_Form.h\"\n#include <sys/stat.h>\n" << L{};
    QTest::newRow("include of the program by a test") << "tests/t.cpp" << "#include \"app/Camain.h\"\n" << L{};
    QTest::newRow("include of the program by a benchmark") << "bench/b.cpp" << "#include \"app/Camain.h\"\n" << L{};
    QTest::newRow("include of a higher layer in a comment") << "framework/A.h"
        << "// #include \"objects/Kimage.h\"\n/*\n#include \"app/Camain.h\"\n*/\n" << L{};
    QTest::newRow("include in a comment") << "app/A.cpp" << "// #include \"../x.h\"\n/* #include \"../y.h\" */\n" << L{};
    QTest::newRow("message box above the platform") << "objects/A.cpp" << "int a;\nQMessageBox::critical(w, t, m);\n" << L{2};
    QTest::newRow("message box in a test") << "tests/t.cpp" << "#include <QMessageBox>\n" << L{};
    QTest::newRow("file dialog") << "app/A.cpp" << "QFileDialog dialog(this);\n" << L{1};
    QTest::newRow("message box in the platform") << "platform/MessageBox.cpp" << "QMessageBox box;\n" << L{};
    QTest::newRow("names in comments and strings") << "app/A.cpp"
        << "// not QMessageBox\nauto s = \"QFileDialog\"; /* QMessageBox */\nchar q = '\"';\n" << L{};
    QTest::newRow("a string holding a comment's start") << "app/A.cpp" << "auto s = \"a/*b\";\nQMessageBox b;\n" << L{2};
    QTest::newRow("a raw string") << "app/A.cpp" << "auto s = R\"x(// \")x\";\nQFileDialog d;\n" << L{2};
    QTest::newRow("digit separators") << "app/A.cpp" << "int n = 1'000'000;\nQFileDialog d;\n" << L{2};
    QTest::newRow("file for writing") << "calendar/A.cpp" << "QFile f(p);\nf.open(QIODevice::WriteOnly | QIODevice::Truncate);\n" << L{2, 2};
    QTest::newRow("file read and written") << "framework/A.cpp" << "f.open(QFile::ReadWrite);\n" << L{1};
    QTest::newRow("file for reading") << "calendar/A.cpp" << "f.open(QIODevice::ReadOnly);\n" << L{};
    QTest::newRow("buffer for writing") << "app/A.cpp" << "QBuffer buffer(&bytes);\nbuffer.open(QIODevice::WriteOnly);\n" << L{};
    QTest::newRow("file beside a buffer") << "app/A.cpp" << "QBuffer b;\nb.open(QIODevice::WriteOnly);\nf.open(QIODevice::Append);\n" << L{3};
    QTest::newRow("file written by a test") << "tests/t.cpp" << "f.open(QIODevice::WriteOnly);\n" << L{};
    QTest::newRow("output streams") << "objects/A.cpp" << "std::ofstream out(p);\nstd::fstream io(p);\nQSaveFile s(p);\n" << L{1, 2, 3};
    QTest::newRow("input stream") << "objects/A.cpp" << "std::ifstream in(p);\n" << L{};
    QTest::newRow("C files") << "app/A.cpp"
        << "fopen(p, \"rb\");\nfopen(p, \"wb\");\nfopen(p, \"r+\");\nfreopen(p, \"a\", stdout);\n" << L{2, 3, 4};
    QTest::newRow("descriptors") << "app/A.cpp" << "::open(p, O_RDONLY);\n::open(p, O_WRONLY | O_CREAT, 0666);\ncreat(p, 0666);\n" << L{2, 3};
}

void TestLayerRules::rulesFindWhatTheyMean()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QFETCH(QList<int>, lines);
    QList<int> found;
    for (const Finding &f : findings(path, source))
        found << f.line;
    QCOMPARE(found, lines);
}

void TestLayerRules::treeKeepsTheRules()
{
    const QString root = QStringLiteral(DW_SOURCE_DIR);
    QStringList broken;
    int files = 0;
    for (const QString &folder : kSourceFolders) {
        QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            const QString path = file.mid(root.size() + 1);
            ++files;
            for (const Finding &finding : findings(path, QString::fromUtf8(f.readAll())))
                broken << QStringLiteral("%1:%2: %3").arg(path).arg(finding.line).arg(finding.rule);
        }
    }
    QVERIFY2(files > 0, "the source folder was not found");
    QVERIFY2(broken.isEmpty(), qPrintable(QLatin1Char('\n') + broken.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestLayerRules)
#include "test_layer_rules.moc"
