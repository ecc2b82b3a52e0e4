/*
 * Checks how INI text is read, changed and refused, through TIniFile for a file on disk and
 * TIniDocument for text in memory. The read tests put raw bytes on disk with writeAll and ask
 * TIniFile for values. The write tests go the other way: they change values through TIniFile and
 * compare the raw bytes, so line order, comments and line ends count as well. The tests that use
 * the disk work in a temporary folder of their own and depend on no other test. Throughout, a read
 * that finds nothing usable returns the caller's default, while a write that cannot be carried out
 * throws EIniFileError.
 */
#include "testsupport.h"

#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Qt Test runs the private slots. One whose name ends in _data fills the table for the slot of the
// same name without the ending, which then runs once per row.
class TestIni : public QObject
{
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void integers_data();
    void integers();
    void sectionValuesInFileOrder();
    void missingFileReadsDefaultsAndFirstWriteCreatesIt();
    void refusedWritesNameTheFile();
    void unstorableWritesAreRefused();
    void lookupsFollowEveryChange();
    void fileReadAgainWhenItChanges();
};

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with bytes that are not empty.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content. The file is closed when the function returns, so the bytes are there
// for the next reader. It returns void because QVERIFY leaves a function with a plain return.
static void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void TestIni::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Marks rows where nothing must be found. The text has to match the default passed in read(),
    // and no row may store it as a real value.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("section and key ignore case")
        << QByteArray("[Zooming]\r\nMain=75\r\n") << "zOOMING" << "MAIN" << "75";
    // Only the outer blanks and tabs go; the two blanks between "with" and "inner" stay.
    QTest::newRow("blanks and tabs trimmed around key and value")
        << QByteArray("[S]\r\n \t Key\t =  value with  inner \t\r\n") << "S" << "key"
        << "value with  inner";
    QTest::newRow("blanks inside section header")
        << QByteArray("[ Default Font ]\r\nName=Arial\r\n") << "Default Font" << "Name" << "Arial";
    // The line is split at its first equals sign, and later ones belong to the value.
    QTest::newRow("equals sign in value")
        << QByteArray("[MRU]\r\nF0=/home/a=b.dwf\r\n") << "MRU" << "F0" << "/home/a=b.dwf";
    QTest::newRow("backslashes raw")
        << QByteArray("[MRU]\r\nF0=C:\\Cal\\x.DWF\r\n") << "MRU" << "F0" << "C:\\Cal\\x.DWF";
    QTest::newRow("commas raw") << QByteArray("[S]\r\nK=a,b,,c\r\n") << "S" << "K" << "a,b,,c";
    // Quotes are how a value keeps its outer blanks: trimming stops at them, and then the pair is
    // taken off.
    QTest::newRow("double quotes stripped")
        << QByteArray("[S]\r\nK=\"  padded  \"\r\n") << "S" << "K" << "  padded  ";
    QTest::newRow("single quotes stripped") << QByteArray("[S]\r\nK='x'\r\n") << "S" << "K" << "x";
    QTest::newRow("only one pair of quotes")
        << QByteArray("[S]\r\nK=\"\"x\"\"\r\n") << "S" << "K" << "\"x\"";
    // The value starts with a double quote and ends with a single one. They are no pair, so both
    // stay.
    QTest::newRow("unmatched quote kept") << QByteArray("[S]\r\nK=\"x'\r\n") << "S" << "K" << "\"x'";
    // A semicolon marks a comment only as the first character of a line after any blanks, so K=3
    // is the first real key here.
    QTest::newRow("comment line skipped")
        << QByteArray("[S]\r\n;K=1\r\n  ; K=2\r\nK=3\r\n") << "S" << "K" << "3";
    QTest::newRow("semicolon inside value kept")
        << QByteArray("[S]\r\nK=a ; b\r\n") << "S" << "K" << "a ; b";
    // K and k are the same key, and the earlier line counts. Sections named twice follow the same
    // rule.
    QTest::newRow("first of two keys wins")
        << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << "S" << "K" << "1";
    QTest::newRow("first of two sections wins")
        << QByteArray("[S]\r\nK=1\r\n[s]\r\nK=2\r\n") << "S" << "K" << "1";
    QTest::newRow("key of another section not seen")
        << QByteArray("[A]\r\nK=1\r\n[B]\r\nX=2\r\n") << "B" << "K" << def;
    QTest::newRow("key before any section not seen")
        << QByteArray("K=1\r\n[S]\r\n") << "S" << "K" << def;
    QTest::newRow("missing section") << QByteArray("[A]\r\nK=1\r\n") << "B" << "K" << def;
    // An empty value differs from a missing key: the empty text is returned instead of the
    // default, and ValueExists says true.
    QTest::newRow("empty value is a value") << QByteArray("[S]\r\nK=\r\n") << "S" << "K" << "";
    QTest::newRow("LF line ends") << QByteArray("[S]\nA=1\nK=2\n") << "S" << "K" << "2";
    QTest::newRow("CR line ends") << QByteArray("[S]\rA=1\rK=2\r") << "S" << "K" << "2";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=2") << "S" << "K" << "2";
    // The bytes here are not valid UTF-8, so the file is read as Windows-1252.
    QTest::newRow("Windows-1252 accents")
        << QByteArray("[S]\r\nK=Caf\xE9 \x80\r\n") << "S" << "K" << QStringLiteral("Caf\u00E9 \u20AC");
    // The two bytes after "Caf" would be two characters in Windows-1252. As they form valid UTF-8,
    // they are read as the single accented letter.
    QTest::newRow("UTF-8 accents")
        << QByteArray("[S]\r\nK=Caf\xC3\xA9\r\n") << "S" << "K" << QStringLiteral("Caf\u00E9");
}

void TestIni::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    writeAll(path, file);
    TIniFile ini(path);
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), expected);
    // Existence must agree with the read: false exactly in the rows that expect the default.
    QCOMPARE(ini.ValueExists(section, key), expected != QLatin1String("<default>"));
}

void TestIni::write_data()
{
    QTest::addColumn<QByteArray>("before");
    // Each step: "w|section|key|value", "e|section" (erase) or "d|section|key".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("after");

    // The comments before and inside [S] and the blank line before [T] are there to show whether a
    // change disturbs lines it should leave alone.
    const QByteArray base = "; settings\r\n[S]\r\nA=1\r\n; about B\r\nB=2\r\n\r\n[T]\r\nC=3\r\n";
    QTest::newRow("new file") << QByteArray() << QStringList{"w|S|K|V"} << QByteArray("[S]\r\nK=V\r\n");
    // The step says s and a, yet the file keeps [S] and A: the old names stay and only the value
    // is replaced.
    QTest::newRow("replace keeps place, spelling and other lines")
        << base << QStringList{"w|s|a|9"}
        << QByteArray("; settings\r\n[S]\r\nA=9\r\n; about B\r\nB=2\r\n\r\n[T]\r\nC=3\r\n");
    // The end of a section is after its last key, so Z=5 goes before the blank line that separates
    // it from [T].
    QTest::newRow("new key goes to the end of its section")
        << base << QStringList{"w|S|Z|5"}
        << QByteArray("; settings\r\n[S]\r\nA=1\r\n; about B\r\nB=2\r\nZ=5\r\n\r\n[T]\r\nC=3\r\n");
    // By the fourth step [T] already follows, so C=4 has to be inserted in the middle of the text
    // and not appended to it.
    QTest::newRow("new keys keep the order of writing")
        << QByteArray() << QStringList{"w|S|B|1", "w|S|A|2", "w|T|C|3", "w|S|C|4"}
        << QByteArray("[S]\r\nB=1\r\nA=2\r\nC=4\r\n[T]\r\nC=3\r\n");
    QTest::newRow("new section at the end")
        << base << QStringList{"w|U|K|x"} << QByteArray(base + "[U]\r\nK=x\r\n");
    // The header, keys, inner comment and closing blank line all go. The first comment stays
    // because it stands before the header.
    QTest::newRow("erase section whole")
        << base << QStringList{"e|s"} << QByteArray("; settings\r\n[T]\r\nC=3\r\n");
    QTest::newRow("erase then write") << base << QStringList{"e|T", "w|T|F0|a"}
        << QByteArray("; settings\r\n[S]\r\nA=1\r\n; about B\r\nB=2\r\n\r\n[T]\r\nF0=a\r\n");
    QTest::newRow("erase every copy of a section")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nC=3\r\n") << QStringList{"e|S"}
        << QByteArray("[T]\r\nB=2\r\n");
    QTest::newRow("erase missing section changes nothing") << base << QStringList{"e|X"} << base;
    // Only the line of the key is removed; the comment above it stays.
    QTest::newRow("delete key") << base << QStringList{"d|S|B"}
        << QByteArray("; settings\r\n[S]\r\nA=1\r\n; about B\r\n\r\n[T]\r\nC=3\r\n");
    QTest::newRow("raw characters written as they are")
        << QByteArray() << QStringList{"w|MRU|F0|C:\\a,b=c;d"} << QByteArray("[MRU]\r\nF0=C:\\a,b=c;d\r\n");
    // Without the quotes the blanks would be trimmed at the next read.
    QTest::newRow("padded value written in quotes")
        << QByteArray() << QStringList{"w|S|K| x "} << QByteArray("[S]\r\nK=\" x \"\r\n");
    // One change rewrites all line ends, those of the untouched [S] line included.
    QTest::newRow("LF file rewritten with CR LF")
        << QByteArray("[S]\nA=1\n") << QStringList{"w|S|A|2"} << QByteArray("[S]\r\nA=2\r\n");
}

void TestIni::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    // Empty bytes stand for no file at all, so these rows also check that the first write creates
    // it.
    if (!before.isEmpty())
        writeAll(path, before);
    TIniFile ini(path);
    for (const QString &step : steps) {
        // The bar is the separator, so no name or value in a row may contain one. Blanks are kept,
        // which the padded value needs.
        const QStringList p = step.split(QLatin1Char('|'));
        if (p[0] == QLatin1String("w"))
            ini.WriteString(p[1], p[2], p[3]);
        else if (p[0] == QLatin1String("e"))
            ini.EraseSection(p[1]);
        else
            ini.DeleteKey(p[1], p[2]);
    }
    // The bytes are read without TIniFile, so a writing mistake cannot be hidden by a matching
    // reading mistake.
    QCOMPARE(readAll(path), after);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), after.isEmpty() ? 0 : 1);
}

// These values would be lost or altered if they were put after the equals sign without care, or if
// the encoding were badly chosen.
void TestIni::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "Arial";
    QTest::newRow("leading blanks") << "   lead";
    QTest::newRow("trailing blank") << "/home/me/file ";
    // Reading strips one pair of quotes, so this value comes back whole only if the writer
    // protects the quotes it already has.
    QTest::newRow("quoted") << "\"q\"";
    QTest::newRow("single quoted") << "'q'";
    QTest::newRow("equals") << "a=b=c";
    QTest::newRow("brackets") << "[not a section]";
    QTest::newRow("comment-like") << ";not a comment";
    QTest::newRow("1252 text") << QStringLiteral("Caf\u00E9 \u20AC \u201Cx\u201D");
    // Windows-1252 has no place for these characters, so the file cannot be stored in it.
    QTest::newRow("beyond 1252") << QStringLiteral("/home/\u65E5\u672C/\u00E9.dwf");
    // In Windows-1252 these two characters are the very bytes that UTF-8 uses for one accented e.
    // The writer has to avoid a file that would be read back that way.
    QTest::newRow("looks like UTF-8 in 1252") << QStringLiteral("\u00C3\u00A9");
}

void TestIni::valuesRoundTrip()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("DW.ini")));
    // An accented value is stored first, because the next write may need another encoding for the
    // whole file and must carry this one over unharmed.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("X"), QStringLiteral("caf\u00E9"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), value);
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), value);
    QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("X"), QString()),
             QStringLiteral("caf\u00E9"));
}

void TestIni::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -777 stands for the default
    QTest::newRow("decimal") << "75" << 75;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("blanks around") << "  7 " << 7;
    QTest::newRow("hex") << "$FF" << 255;
    QTest::newRow("hex lower case") << "$00ff00" << 0xFF00;
    // Eight hex digits are taken as the bit pattern of a 32-bit integer, so all bits set gives -1.
    // A ninth digit no longer fits and gives the default.
    QTest::newRow("hex 32-bit pattern") << "$FFFFFFFF" << -1;
    QTest::newRow("hex too long") << "$100000000" << -777;
    QTest::newRow("lone dollar") << "$" << -777;
    QTest::newRow("C hex is no integer") << "0x10" << -777;
    QTest::newRow("trailing letters") << "12abc" << -777;
    QTest::newRow("empty") << "" << -777;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 alone does not fit an int.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    // One above the largest int gives the default; it does not wrap to a negative number.
    QTest::newRow("overflow") << "2147483648" << -777;
}

void TestIni::integers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    writeAll(path, "[S]\r\nK=" + text.toLatin1() + "\r\n");
    TIniFile ini(path);
    // The default is the table's -777 mark, so text that is no integer must return exactly that.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -777), expected);
    // A Boolean is an integer other than 0; a non-integer gives the default.
    const bool expectedBool = expected == -777 ? true : expected != 0;
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), expectedBool);
}

void TestIni::sectionValuesInFileOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    // Only three lines of [MRU] are pairs: the comment, the line without an equals sign and the
    // blank line are passed over. F3 belongs to the next section.
    writeAll(path, "[MRU]\r\nF2=c\r\n;F9=x\r\nnot a pair\r\nF0=a=1\r\n\r\nF1= \"b \"\r\n[Next]\r\nF3=d\r\n");
    TIniFile ini(path);
    const auto values = ini.ReadSectionValues(QStringLiteral("mru"));
    QCOMPARE(values.size(), 3);
    QCOMPARE(values[0], qMakePair(QStringLiteral("F2"), QStringLiteral("c")));
    QCOMPARE(values[1], qMakePair(QStringLiteral("F0"), QStringLiteral("a=1")));
    QCOMPARE(values[2], qMakePair(QStringLiteral("F1"), QStringLiteral("b ")));
    // Names come back as the file spells them and in its order, not sorted.
    QCOMPARE(ini.ReadSection(QStringLiteral("MRU")), (QStringList{"F2", "F0", "F1"}));
    QCOMPARE(ini.ReadSections(), (QStringList{"MRU", "Next"}));
}

void TestIni::missingFileReadsDefaultsAndFirstWriteCreatesIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    TIniFile ini(path);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Zooming"), QStringLiteral("Main"), 60), 60);
    QCOMPARE(ini.ReadString(QStringLiteral("Default Font"), QStringLiteral("Name"), QStringLiteral("Arial")),
             QStringLiteral("Arial"));
    // Erasing from a file that does not exist changes nothing, so it must not create one either.
    ini.EraseSection(QStringLiteral("MRU"));
    QVERIFY(!QFile::exists(path));
    ini.WriteBool(QStringLiteral("Hints"), QStringLiteral("On"), false);
    QCOMPARE(readAll(path), QByteArray("[Hints]\r\nOn=0\r\n"));
}

void TestIni::refusedWritesNameTheFile()
{
    QTemporaryDir dir;
    // A folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("nowhere/DW.ini"));
    // Written as try and catch because the exception's file name and text are checked too. QFAIL
    // is reached only if the write did not throw.
    try {
        TIniFile(missing).WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
        QFAIL("write into a missing folder succeeded");
    } catch (const EIniFileError &e) {
        QCOMPARE(e.FileName(), missing);
        QVERIFY(QString::fromStdString(e.what()).contains(missing));
    }
    // A folder that is a regular file: refused for every user.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    writeAll(plain, "not a folder");
    QVERIFY_THROWS_EXCEPTION(EIniFileError,
                             TIniFile(plain + QStringLiteral("/DW.ini")).WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1));
    QCOMPARE(readAll(plain), QByteArray("not a folder"));

    // A file too large to be the program's cannot be read, so it is not
    // replaced by a file holding only the change.
    const QString huge = dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Readable text comes first, so a read that ignored the size limit would find K=1 and not
        // return the default 7 expected below.
        QVERIFY(f.write("[S]\r\nK=1\r\n") > 0);
        QVERIFY(f.resize(kMaxFileBytes + 1));  // sparse: takes no room on the disk
    }
    QCOMPARE(TIniFile(huge).ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
    QVERIFY_THROWS_EXCEPTION(EIniFileError,
                             TIniFile(huge).WriteInteger(QStringLiteral("T"), QStringLiteral("K"), 2));
    QCOMPARE(QFileInfo(huge).size(), kMaxFileBytes + 1);
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The ten bytes are the original section and key, so the refused write left the start of
        // the file alone.
        QCOMPARE(f.read(10), QByteArray("[S]\r\nK=1\r\n"));
    }

    // File permissions bind every user but the super-user: they are tried
    // in a child that is an ordinary user, also when the suite runs as root.
    const QString failure = dwRunUnprivileged([]() -> QString {
        // The child makes its own folder, as a temporary folder is open only to its owner. Its
        // checks return a sentence, empty on success, because QVERIFY cannot leave a function that
        // returns a value.
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("DW.ini"));
        const QByteArray before = "[S]\r\nK=1\r\n";
        writeAll(path, before);
        // A new TIniFile for each attempt makes sure that no text read under earlier permissions
        // is used.
        const auto refused = [&path](const QString &section) {
            try {
                TIniFile(path).WriteInteger(section, QStringLiteral("K"), 2);
            } catch (const EIniFileError &) {
                return true;
            }
            return false;
        };
        // The folder stays writable, so replacing the file by renaming another over it would still
        // work. The refusal has to follow from the file's own permissions.
        QFile::setPermissions(path, QFile::ReadOwner);
        if (!refused(QStringLiteral("S")))
            return QStringLiteral("a read-only DW.ini was written");
        if (readAll(path) != before)
            return QStringLiteral("a read-only DW.ini changed");
        // Now the file may be written but not read. Writing [T] without knowing the old text would
        // lose K=1, so this must be refused as well.
        QFile::setPermissions(path, QFile::WriteOwner);
        if (!refused(QStringLiteral("T")))
            return QStringLiteral("an unreadable DW.ini was written");
        // Reading has to be allowed again before the comparison, since readAll returns nothing for
        // a file it cannot open.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (readAll(path) != before)
            return QStringLiteral("an unreadable DW.ini changed");
        return {};
    });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestIni::unstorableWritesAreRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"));
    // Written as it stands, this value would read back as a new section with a key of its own.
    QVERIFY_THROWS_EXCEPTION(EIniFileError, ini.WriteString(QStringLiteral("S"), QStringLiteral("K"),
                                                            QStringLiteral("x\r\n[Evil]\r\nK=1")));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nK=1\r\n"));
    // Names that would read back as other names.
    QVERIFY_THROWS_EXCEPTION(EIniFileError, ini.WriteString(QStringLiteral("a]b"), QStringLiteral("K"), QString()));
    // Split at the first equals sign, the name would come back as key "a". The next two names
    // would become a comment line and a section without a name.
    QVERIFY_THROWS_EXCEPTION(EIniFileError, ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QString()));
    QVERIFY_THROWS_EXCEPTION(EIniFileError, ini.WriteString(QStringLiteral("S"), QStringLiteral(";K"), QString()));
    QVERIFY_THROWS_EXCEPTION(EIniFileError, ini.WriteString(QStringLiteral(" "), QStringLiteral("K"), QString()));
    QCOMPARE(readAll(path), QByteArray("[S]\r\nK=1\r\n"));
}

// Changes that move lines about: every later lookup still finds its
// section and key, and the text is what a reader of the file sees.
void TestIni::lookupsFollowEveryChange()
{
    TIniDocument doc = TIniDocument::FromBytes(
        "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n[a]\r\nK=3\r\n[C]\r\nK=4\r\n");
    // Returns "-" for a missing key. The stored values are single characters, so several answers
    // can be joined and compared in one string.
    auto read = [&](const char *s) {
        return doc.ReadString(QLatin1String(s), QStringLiteral("K"), QStringLiteral("-"));
    };
    // [A] and [a] are one section to a reader, so the list names it once, with the first spelling.
    QCOMPARE(doc.ReadSections(), (QStringList{"A", "B", "C"}));
    // A new key in the first section moves every later header down.
    QVERIFY(doc.WriteString(QStringLiteral("a"), QStringLiteral("New"), QStringLiteral("x")));
    QCOMPARE(read("B") + read("C"), QStringLiteral("24"));
    // The new key joins the first [A], the one lookups use, and not the later [a].
    QCOMPARE(doc.ReadSection(QStringLiteral("A")), (QStringList{"K", "New"}));
    // A new section goes last and is found at once.
    QVERIFY(doc.WriteString(QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("5")));
    QCOMPARE(read("D"), QStringLiteral("5"));
    // Erasing removes both sections named A; B, C and D stay found.
    doc.EraseSection(QStringLiteral("A"));
    QCOMPARE(read("A") + read("B") + read("C") + read("D"), QStringLiteral("-245"));
    QCOMPARE(doc.ReadSections(), (QStringList{"B", "C", "D"}));
    doc.DeleteKey(QStringLiteral("B"), QStringLiteral("k"));
    // Deleting the last key leaves the header, so the section still exists although it is empty.
    QVERIFY(doc.SectionExists(QStringLiteral("b")));
    QCOMPARE(read("B") + read("C"), QStringLiteral("-4"));
    QVERIFY(doc.WriteString(QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("6")));
    // The blank line after the first [A] was erased together with it, so the text starts directly
    // with [B].
    QCOMPARE(doc.ToBytes(), QByteArray("[B]\r\n[C]\r\nK=6\r\n[D]\r\nK=5\r\n"));
    QCOMPARE(TIniDocument::FromBytes(doc.ToBytes()).ReadSections(), doc.ReadSections());
}

void TestIni::fileReadAgainWhenItChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DW.ini"));
    writeAll(path, "[S]\r\nK=1\r\n");
    // One object is kept through all the changes. It is const, so noticing a changed file is part
    // of reading.
    const TIniFile ini(path);
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 1);
    // Changed in place by another program, same size.
    writeAll(path, "[S]\r\nK=2\r\n");
    // The new text has the same length as the old, so comparing file sizes alone would miss the
    // change.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 2);
    // Replaced through another object.
    TIniFile(path).WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 3);
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 3);
    QVERIFY(QFile::remove(path));
    // With the file gone, the default 0 comes back and not the 3 that was read last.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 0);
}

DW_TEST_MAIN(TestIni)
#include "test_ini.moc"
