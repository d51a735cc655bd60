// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/settings_file.h"

#include "fifo_support.h"
#include "file_support.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Has none of load_config's fallbacks for bad input, so it is for JSON known to be valid. Expected
// values also go through it and format_settings, which lets the rows be written compactly.
Settings parsed(const QByteArray &json)
{
    return Settings::parse(json.toStdString());
}

// A path of `length` characters that ends in "/a.md".
QString path_of_length(int length, QStringView lead = u"/")
{
    // The 5 is the length of "/a.md". The lead is counted in code points, not UTF-16 units: for a
    // length of 60, "/" is followed by 54 d's and "/😀" by 53. The length must be at least that of
    // the lead plus 5.
    return lead % QString(length - QStringView(lead).toUcs4().size() - 5, u'd') % u"/a.md";
}

// The recent-files step of loading or saving a document, as the windows run it.
void add_to_recent(const SettingsPaths &paths, const QString &path)
{
    // Loads afresh for each change, so the other members of the file as it stands on disk are
    // carried into the save.
    Settings settings = load_config(paths);
    set_recent_files(settings, with_recent_path(recent_files(settings), path));
    // The result is dropped: a failed save leaves the file as it was and is not reported.
    save_config(settings, paths);
}

} // namespace

// Covers the settings from bytes to menu text: layout and parsing, the list of recent files,
// absolute paths, entry labels, and whole rounds of load, change and save. QTest feeds each test
// from the slot of the same name ending in _data, if there is one. Tests that touch the disk make
// their own temporary folder, so none depends on what another left behind. Some slots share their
// name with the function they test and hide it inside the class, so those functions are called
// with a leading "::".
class TestSettingsFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layout_data();
    void layout();
    void numbers_keep_their_values_data();
    void numbers_keep_their_values();
    void load_data();
    void load();
    void recent_files_read_data();
    void recent_files_read();
    void set_recent_files_data();
    void set_recent_files();
    void with_recent_path_data();
    void with_recent_path();
    void absolute_document_path_data();
    void absolute_document_path();
    void absolute_document_path_keeps_links();
    void entry_label_data();
    void entry_label();
    void save_creates_folder_and_writes_layout();
    void save_blocked_by_file_fails_silently();
    void eleventh_addition_drops_oldest();
    void changes_keep_other_members();
    void unreadable_file_replaced_by_next_change();
    void what_is_not_a_small_regular_file_reads_as_empty_data();
    void what_is_not_a_small_regular_file_reads_as_empty();
    void what_would_not_be_read_back_is_not_written();
};

void TestSettingsFile::initTestCase()
{
    // Sends QStandardPaths to its test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

// The expected bytes are spelled out here, while many tests below pass both sides through
// format_settings. A change of layout would go unseen there and has to be caught by these rows. In
// each of them the text ends at the closing brace, with no line separator after it.
void TestSettingsFile::layout_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("line_separator");
    QTest::addColumn<QByteArray>("written");

    const QString lf = u"\n"_s;
    QTest::newRow("empty list") << R"({"recent_files":[]})"_ba << lf
                                << "{\n  \"recent_files\": []\n}"_ba;
    // The second path is D:\"q".md once parsed, and both its backslash and its quotes have to be
    // escaped again. The input is a raw string and the expected text is not, so the latter doubles
    // each backslash once more for C++.
    QTest::newRow("two Windows paths with a quote")
        << R"({"recent_files":["C:\\docs\\a.md","D:\\\"q\".md"]})"_ba << lf
        << "{\n"
           "  \"recent_files\": [\n"
           "    \"C:\\\\docs\\\\a.md\",\n"
           "    \"D:\\\\\\\"q\\\".md\"\n"
           "  ]\n"
           "}"_ba;
    QTest::newRow("two paths with CR LF")
        << R"({"recent_files":["/a.md","/b.md"]})"_ba << u"\r\n"_s
        << "{\r\n  \"recent_files\": [\r\n    \"/a.md\",\r\n    \"/b.md\"\r\n  ]\r\n}"_ba;
    QTest::newRow("control characters")
        << R"({"recent_files":["\b\f\n\r\t\u0000\u001f\u001B\u007f/"]})"_ba << lf
        << "{\n  \"recent_files\": [\n    \"\\b\\f\\n\\r\\t\\u0000\\u001f\\u001b\x7f/\"\n  ]\n}"_ba;
    // The two surrogate escapes become one character of four bytes, F0 9F 98 80, and not two
    // encoded halves.
    QTest::newRow("Hangul and a supplementary character as UTF-8")
        << R"({"recent_files":["\ubb38\uc11c \ud83d\ude00.md"]})"_ba << lf
        << "{\n  \"recent_files\": [\n    \"\xEB\xAC\xB8\xEC\x84\x9C \xF0\x9F\x98\x80.md\"\n"
           "  ]\n}"_ba;
    // Neither the top level nor "zeta" is in alphabetical order, so sorting the members would fail
    // here. Empty arrays and objects stay on one line, and [[[]]] opens two levels before the
    // empty innermost one.
    QTest::newRow("other members of every type in their order")
        << R"({"zeta":{"b":[1,-2,3.5,true,false,null,"s",[],{}],"a":{}},)"
           R"("recent_files":[],"k\"ey":{"n":[[[]]]}})"_ba
        << lf
        << "{\n"
           "  \"zeta\": {\n"
           "    \"b\": [\n"
           "      1,\n"
           "      -2,\n"
           "      3.5,\n"
           "      true,\n"
           "      false,\n"
           "      null,\n"
           "      \"s\",\n"
           "      [],\n"
           "      {}\n"
           "    ],\n"
           "    \"a\": {}\n"
           "  },\n"
           "  \"recent_files\": [],\n"
           "  \"k\\\"ey\": {\n"
           "    \"n\": [\n"
           "      [\n"
           "        []\n"
           "      ]\n"
           "    ]\n"
           "  }\n"
           "}"_ba;
}

void TestSettingsFile::layout()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, line_separator);
    QFETCH(QByteArray, written);

    QCOMPARE(format_settings(parsed(json), line_separator), written);
}

// The values sit where a detour through another type would show: 9007199254740993 is 2^53 + 1 and
// would come back from a double as ...992, and 2^64 - 1 does not fit a signed integer.
void TestSettingsFile::numbers_keep_their_values_data()
{
    QTest::addColumn<QByteArray>("number");

    QTest::newRow("largest unsigned 64-bit integer") << "18446744073709551615"_ba;
    QTest::newRow("smallest signed 64-bit integer") << "-9223372036854775808"_ba;
    QTest::newRow("integer beyond a double's precision") << "9007199254740993"_ba;
    QTest::newRow("decimal fraction") << "0.1"_ba;
    QTest::newRow("largest double") << "1.7976931348623157e308"_ba;
    QTest::newRow("smallest subnormal double") << "5e-324"_ba;
    QTest::newRow("double with many digits") << "100000000000000000000000.0"_ba;
    QTest::newRow("negative zero") << "-0.0"_ba;
}

// Each number is parsed, written and parsed again, and the two parsed values are compared rather
// than the text, so a double may be spelled differently as long as it reads back the same.
void TestSettingsFile::numbers_keep_their_values()
{
    QFETCH(QByteArray, number);

    const Settings original = parsed(R"({"n":)" + number + "}");
    const Settings reread = parsed(format_settings(original));
    // Checked apart from the value, so a double that comes back as an integer fails even where the
    // two compare equal.
    QCOMPARE(int(reread["n"].type()), int(original["n"].type()));
    QVERIFY2(reread == original, format_settings(reread).constData());
    // Negative and positive zero compare equal, so a lost sign would pass the check above.
    QCOMPARE(std::signbit(reread["n"].get<double>()), std::signbit(original["n"].get<double>()));
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QByteArray>("expected");

    using File = std::optional<QByteArray>;
    const QByteArray empty = R"({"recent_files":[]})"_ba;
    const QByteArray valid = R"({"b":1,"recent_files":["/x.md"],"a":[]})"_ba;
    // The brackets are balanced, so this is valid JSON and the depth of 100,000 is what gets it
    // refused. The 100 levels below have to pass; these rows leave open where between the two the
    // limit lies.
    const QByteArray too_deep = QByteArray(R"({"a":)" + QByteArray(100000, '[')
                                           + QByteArray(100000, ']') + "}");
    const QByteArray nested = QByteArray(R"({"a":)" + QByteArray(100, '[')
                                         + QByteArray(100, ']') + "}");
    // An optional without a value means that no file is made, while the next row's empty byte
    // array makes a file of no bytes.
    QTest::newRow("no file") << File() << empty;
    QTest::newRow("empty file") << File(QByteArray()) << empty;
    QTest::newRow("valid file kept whole, in order") << File(valid) << valid;
    QTest::newRow("byte-order mark") << File("\xEF\xBB\xBF"_ba + valid) << empty;
    QTest::newRow("invalid JSON") << File(R"({"recent_files":[)"_ba) << empty;
    QTest::newRow("text after the object") << File(valid + " {}") << empty;
    // C7 starts a two-byte sequence, but D1 does not continue it, and the quote does not continue
    // D1. Each becomes one replacement character, and the quote still closes the string.
    QTest::newRow("not UTF-8 in a path, read as replacement characters")
        << File(R"({"recent_files":["/)"_ba + "\xC7\xD1\"]}") << R"({"recent_files":["/\ufffd\ufffd"]})"_ba;
    // ED A0 80 would encode the surrogate U+D800, which UTF-8 does not allow, so each of the three
    // bytes is replaced on its own.
    QTest::newRow("encoded surrogate in a path")
        << File(R"({"recent_files":["/)"_ba + "\xED\xA0\x80\"]}") << R"({"recent_files":["/\ufffd\ufffd\ufffd"]})"_ba;
    QTest::newRow("not UTF-8 in another member: the list is kept")
        << File(R"({"theme":")"_ba + "\xFF" + R"(","recent_files":["/x.md"]})")
        << R"({"theme":"\ufffd","recent_files":["/x.md"]})"_ba;
    // A bad byte is made good within a string alone; out here its replacement is stray text after
    // the object, and the whole file is refused.
    QTest::newRow("not UTF-8 outside a string") << File(R"({"recent_files":[]})"_ba + "\xFF") << empty;
    QTest::newRow("top level array") << File(R"(["/x.md"])"_ba) << empty;
    QTest::newRow("top level string") << File(R"("/x.md")"_ba) << empty;
    // Loading does not mend a member of the wrong type: recent_files reads it as an empty list,
    // and set_recent_files replaces it.
    QTest::newRow("recent_files not an array kept as read")
        << File(R"({"recent_files":"/x.md","a":1})"_ba) << R"({"recent_files":"/x.md","a":1})"_ba;
    QTest::newRow("nested deeper than the writer can go") << File(too_deep) << empty;
    QTest::newRow("moderate nesting kept") << File(nested) << nested;
}

void TestSettingsFile::load()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QByteArray, expected);

    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    // Without a file the folder is not made either, so the first row also covers a home that has
    // no settings folder.
    if (file) {
        QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
        QVERIFY(write_bytes(paths.CONFIG_FILE, *file));
    }
    // Comparing the formatted text checks the order of the members along with their values.
    QCOMPARE(format_settings(load_config(paths)), format_settings(parsed(expected)));
}

void TestSettingsFile::recent_files_read_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("member missing") << R"({"a":["/x.md"]})"_ba << QStringList();
    QTest::newRow("member not an array") << R"({"recent_files":{"a":"/x.md"}})"_ba
                                         << QStringList();
    // Strings inside a nested array or object are not lifted out into the list.
    QTest::newRow("entries that are not strings skipped")
        << R"({"recent_files":["/a.md",1,null,["/b.md"],{"c":"/c.md"},"/d.md"]})"_ba
        << QStringList{u"/a.md"_s, u"/d.md"_s};
    QTest::newRow("Hangul and escapes") << R"({"recent_files":["C:\\\ubb38\uc11c.md"]})"_ba
                                        << QStringList{u"C:\\문서.md"_s};
    // The limit counts the strings taken and not the entries passed: the number 2 is skipped, so
    // "11" is still the tenth string and "12" is left out.
    QTest::newRow("hand-edited list longer than ten: the first ten strings read")
        << R"({"recent_files":["1",2,"3","4","5","6","7","8","9","10","11","12"]})"_ba
        << QStringList{u"1"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                       u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s};
}

void TestSettingsFile::recent_files_read()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, paths);

    QCOMPARE(recent_files(parsed(json)), paths);
}

void TestSettingsFile::set_recent_files_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QByteArray>("expected");

    // The member keeps its place between "a" and "b", but its old content goes entirely, the
    // number 1 included.
    QTest::newRow("replaced in its place, other entries dropped")
        << R"({"a":1,"recent_files":[1,"/old.md"],"b":2})"_ba << QStringList{u"/new.md"_s}
        << R"({"a":1,"recent_files":["/new.md"],"b":2})"_ba;
    QTest::newRow("created last when missing")
        << R"({"b":{},"a":[]})"_ba << QStringList{u"/new.md"_s}
        << R"({"b":{},"a":[],"recent_files":["/new.md"]})"_ba;
    QTest::newRow("non-array member replaced") << R"({"recent_files":"/x.md","z":0})"_ba
                                               << QStringList{u"/new.md"_s}
                                               << R"({"recent_files":["/new.md"],"z":0})"_ba;
    QTest::newRow("cleared") << R"({"recent_files":["/x.md"],"z":0})"_ba << QStringList()
                             << R"({"recent_files":[],"z":0})"_ba;
    QTest::newRow("Hangul path") << R"({})"_ba << QStringList{u"/문서.md"_s}
                                 << R"({"recent_files":["/\ubb38\uc11c.md"]})"_ba;
}

// The change is made in the object passed in. The call needs the "::", since the slot's own name
// hides the function.
void TestSettingsFile::set_recent_files()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, paths);
    QFETCH(QByteArray, expected);

    Settings settings = parsed(json);
    ::set_recent_files(settings, paths);
    QCOMPARE(format_settings(settings), format_settings(parsed(expected)));
}

void TestSettingsFile::with_recent_path_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");

    // The newest path is at the front, so /10.md is the oldest and the first to go when something
    // is added.
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten.append(u"/%1.md"_s.arg(i));
    QStringList twelve = ten;
    twelve << u"/11.md"_s << u"/12.md"_s;

    QTest::newRow("added to an empty list") << QStringList() << u"/a.md"_s
                                            << QStringList{u"/a.md"_s};
    QTest::newRow("new path goes to the top") << QStringList{u"/a.md"_s} << u"/b.md"_s
                                              << QStringList{u"/b.md"_s, u"/a.md"_s};
    QTest::newRow("listed path moves to the top")
        << QStringList{u"/a.md"_s, u"/b.md"_s, u"/c.md"_s} << u"/c.md"_s
        << QStringList{u"/c.md"_s, u"/a.md"_s, u"/b.md"_s};
    QTest::newRow("eleventh path drops the oldest")
        << ten << u"/new.md"_s << (QStringList{u"/new.md"_s} + ten.first(9));
    QTest::newRow("listed path in a full list drops nothing else")
        << ten << u"/10.md"_s << (QStringList{u"/10.md"_s} + ten.first(9));
    // Moving /12.md to the front still leaves twelve, so the cut takes /10.md and /11.md from the
    // end.
    QTest::newRow("hand-edited long list cut to ten")
        << twelve << u"/12.md"_s << (QStringList{u"/12.md"_s} + ten.first(9));
    // The first /a.md is taken out, leaving /b.md and /a.md, and the path is then put in front;
    // the second /a.md stays where it was.
    QTest::newRow("only the first duplicate removed")
        << QStringList{u"/a.md"_s, u"/b.md"_s, u"/a.md"_s} << u"/a.md"_s
        << QStringList{u"/a.md"_s, u"/b.md"_s, u"/a.md"_s};
    QTest::newRow("paths differing in case are two entries")
        << QStringList{u"/a.md"_s} << u"/A.md"_s << QStringList{u"/A.md"_s, u"/a.md"_s};
}

void TestSettingsFile::with_recent_path()
{
    QFETCH(QStringList, list);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);

    QCOMPARE(::with_recent_path(list, path), expected);
}

// The folders in these paths need not exist, since the results follow from the text of the path.
// Expected values use native separators, so the shared rows hold on Windows as well.
void TestSettingsFile::absolute_document_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString here = QDir::currentPath();
    QTest::newRow("relative path resolved against the working folder")
        << u"docs/a.md"_s << QDir::toNativeSeparators(here + u"/docs/a.md"_s);
    QTest::newRow("current and parent folders resolved")
        << u"./docs/../b/./a.md"_s << QDir::toNativeSeparators(here + u"/b/a.md"_s);
    // Taken from Qt because an absolute path starts with a drive on Windows.
    const QString root = QDir::rootPath();
    QTest::newRow("doubled separators collapsed")
        << QString(root + u"tmp//x/a.md"_s) << QDir::toNativeSeparators(root + u"tmp/x/a.md"_s);
    QTest::newRow("letter case kept")
        << QString(root + u"Tmp/X/A.MD"_s) << QDir::toNativeSeparators(root + u"Tmp/X/A.MD"_s);
#ifdef Q_OS_WIN
    QTest::newRow("forward slashes become backslashes") << u"C:/docs/./a.md"_s
                                                        << u"C:\\docs\\a.md"_s;
#endif
}

void TestSettingsFile::absolute_document_path()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    QCOMPARE(::absolute_document_path(path), expected);
}

void TestSettingsFile::absolute_document_path_keeps_links()
{
#ifndef Q_OS_UNIX
    // QSKIP returns from the test, so nothing below it runs on other systems.
    QSKIP("symbolic links are made with QFile::link on Unix only");
#endif
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"real"_s));
    QVERIFY(QFile::link(dir.filePath(u"real"_s), dir.filePath(u"link"_s)));

    // "link/.." cancels out as text, and the remaining "link" is kept. Following the link would
    // give a path through "real", and a recent entry would then show a path the user did not open.
    const QString path = dir.filePath(u"link/../link/a.md"_s);
    QCOMPARE(::absolute_document_path(path),
             QDir::toNativeSeparators(dir.filePath(u"link/a.md"_s)));
}

void TestSettingsFile::entry_label_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");

    const QString sixty = path_of_length(60);
    const QString sixty_with_emoji = path_of_length(60, u"/😀");
    // A shortened path is "..." and its last 57 characters, 60 in all: here 52 d's and the 5 of
    // "/a.md".
    const QString tail_of_57 = QString(u"..."_s + QString(52, u'd') + u"/a.md"_s);
    QTest::newRow("short path shown whole") << 1 << u"/home/u/문서.md"_s
                                            << u"1. 문서.md   [/home/u/문서.md]"_s;
    QTest::newRow("60 characters shown whole") << 10 << sixty
                                               << QString(u"10. a.md   ["_s + sixty + u']');
    QTest::newRow("61 characters shortened to the last 57")
        << 2 << path_of_length(61) << QString(u"2. a.md   ["_s + tail_of_57 + u']');
    // This path is 60 code points but 61 UTF-16 units, so a limit measured with QString::size()
    // would shorten it.
    QTest::newRow("60 characters with a supplementary one shown whole")
        << 3 << sixty_with_emoji << QString(u"3. a.md   ["_s + sixty_with_emoji + u']');
    QTest::newRow("61 characters with a supplementary one shortened")
        << 4 << path_of_length(61, u"/😀") << QString(u"4. a.md   ["_s + tail_of_57 + u']');
    // The path has 62 characters, and its last 57 are one emoji, a slash, 50 d's and "/a.md", so
    // the cut falls between the two emoji. Taking 57 UTF-16 units instead would leave half a
    // surrogate pair at the front.
    QTest::newRow("supplementary characters at the cut kept whole")
        << 5 << QString(u"/ddd😀😀/"_s + QString(50, u'd') + u"/a.md"_s)
        << QString(u"5. a.md   [...😀/"_s + QString(50, u'd') + u"/a.md]"_s);
    QTest::newRow("Hangul file name") << 6 << u"/문서/보고서.md"_s
                                      << u"6. 보고서.md   [/문서/보고서.md]"_s;
    // The label has to stay on one line, and U+2028 breaks a line as well. The replacement applies
    // to the name and to the path in brackets.
    QTest::newRow("tab and line breaks shown as replacement characters")
        << 7 << u"/a\tb/c\nd\re\u2028.md"_s << u"7. c\uFFFDd\uFFFDe\uFFFD.md   [/a\uFFFDb/c\uFFFDd\uFFFDe\uFFFD.md]"_s;
    QTest::newRow("other control characters shown as replacement characters")
        << 8 << u"/x\u0001\u007F\u0085.md"_s << u"8. x\uFFFD\uFFFD\uFFFD.md   [/x\uFFFD\uFFFD\uFFFD.md]"_s;
    // These characters are invisible but can reorder the text around them: after U+202E, "gpj.md"
    // would show reversed, as if the file had another ending. Each one becomes a visible character
    // of its own.
    QTest::newRow("direction overrides, isolates and marks shown as replacement characters")
        << 8 << u"/x\u202Egpj.md\u2066\u2069\u200F\u061C"_s
        << u"8. x\uFFFDgpj.md\uFFFD\uFFFD\uFFFD\uFFFD   [/x\uFFFDgpj.md\uFFFD\uFFFD\uFFFD\uFFFD]"_s;
    // Letters that run right to left are ordinary text; the replacement is for the invisible
    // controls.
    QTest::newRow("Arabic and Hebrew letters kept") << 8 << u"/\u05D0\u0627.md"_s
                                                    << u"8. \u05D0\u0627.md   [/\u05D0\u0627.md]"_s;
    // 58 n's and ".md" make 61 characters, one over the limit for a name shown whole.
    const QString long_name = QString(58, u'n') + u".md"_s;
    QTest::newRow("name of 61 characters shortened to the last 57")
        << 9 << u"/"_s + long_name
        << QString(u"9. ..."_s + long_name.last(57) + u"   [..."_s + long_name.last(57) + u']');
    // Name and path are measured separately: without its first n the name has 60 characters and
    // stays whole, while the slash makes the path 61, which is shortened.
    QTest::newRow("name of 60 characters shown whole")
        << 1 << u"/"_s + long_name.sliced(1)
        << QString(u"1. "_s + long_name.sliced(1) + u"   [..."_s + long_name.last(57) + u']');
}

void TestSettingsFile::entry_label()
{
    QFETCH(int, number);
    QFETCH(QString, path);
    QFETCH(QString, label);

    QCOMPARE(recent_entry_label(number, path), label);
}

void TestSettingsFile::save_creates_folder_and_writes_layout()
{
    QTemporaryDir dir;
    // Neither "users" nor "kim" exists yet, so the save has to make the whole chain of folders and
    // not just the last one.
    const QString home = dir.filePath(u"users/kim"_s);
    const SettingsPaths paths = settings_paths_in(home);
    QCOMPARE(paths.CONFIG_FILE, home + u"/.tolvane/config.json"_s);

    const Settings settings = parsed(R"({"recent_files":["/a.md","/b.md"]})"_ba);
    QVERIFY(save_config(settings, paths, u"\r\n"));
    QCOMPARE(read_bytes(paths.CONFIG_FILE), format_settings(settings, u"\r\n"));
    // Hidden files are listed too, so a temporary file left beside the settings would be noticed.
    QCOMPARE(QDir(paths.CONFIG_DIR).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"config.json"_s});
}

void TestSettingsFile::save_blocked_by_file_fails_silently()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    // A plain file now has the name the settings folder needs, so the folder cannot be made,
    // whatever the user's permissions.
    QVERIFY(write_bytes(paths.CONFIG_DIR, "not a folder"_ba));

    add_to_recent(paths, u"/a.md"_s);
    // add_to_recent drops the result of its save, so the failure is checked here with a direct
    // call.
    QVERIFY(!save_config(load_config(paths), paths));
    QCOMPARE(read_bytes(paths.CONFIG_DIR), "not a folder"_ba);
    QCOMPARE(recent_files(load_config(paths)), QStringList());
}

void TestSettingsFile::eleventh_addition_drops_oldest()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    // Every addition goes through the file, so the limit is checked on what was saved and loaded
    // again. After /11.md the list runs from there down to /2.md, and /1.md is gone.
    for (int i = 1; i <= 11; ++i)
        add_to_recent(paths, u"/%1.md"_s.arg(i));

    const QStringList paths_read = recent_files(load_config(paths));
    QCOMPARE(paths_read.size(), MAX_RECENT);
    QCOMPARE(paths_read.first(), u"/11.md"_s);
    QCOMPARE(paths_read.last(), u"/2.md"_s);
}

void TestSettingsFile::changes_keep_other_members()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    QVERIFY(write_bytes(paths.CONFIG_FILE,
                        R"({"theme":{"size":1.5},"recent_files":["/a.md"],"z":[null]})"_ba));

    add_to_recent(paths, u"/b.md"_s);
    // The whole file is compared byte for byte, so "theme" and "z" have to keep their values and
    // their places on either side of the changed list.
    QCOMPARE(read_bytes(paths.CONFIG_FILE),
             format_settings(parsed(
                 R"({"theme":{"size":1.5},"recent_files":["/b.md","/a.md"],"z":[null]})"_ba)));
}

void TestSettingsFile::unreadable_file_replaced_by_next_change()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    // Apart from the byte-order mark this is valid, but it loads as empty settings. The next save
    // therefore writes the new list alone, and "theme" is lost with the old content.
    QVERIFY(write_bytes(paths.CONFIG_FILE, "\xEF\xBB\xBF{\"theme\":1,\"recent_files\":[]}"_ba));

    add_to_recent(paths, u"/a.md"_s);
    QCOMPARE(read_bytes(paths.CONFIG_FILE),
             format_settings(parsed(R"({"recent_files":["/a.md"]})"_ba)));
}

void TestSettingsFile::what_is_not_a_small_regular_file_reads_as_empty_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("FIFO, with a writer waiting") << u"fifo"_s;
    // A kind other than "fifo" and "large" is itself the path the settings file is linked to.
    QTest::newRow("link to an endless device") << u"/dev/zero"_s;
    QTest::newRow("valid file above a megabyte") << u"large"_s;
}

// Read only, never written: should a save follow the link to the device, it would replace it.
void TestSettingsFile::what_is_not_a_small_regular_file_reads_as_empty()
{
    QFETCH(QString, kind);

    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    // Ends inside an open string, which the cases below fill and close. The FIFO and the large
    // file thus hold valid settings with one path, and reading either would give a list that is
    // not empty.
    const QByteArray valid = R"({"recent_files":["/x.md"],"a":")"_ba;
    // Declared outside the branches so that the FIFO and its writer last until load_config has
    // run.
    std::optional<FifoWithWriter> fifo;
    if (kind == u"fifo")
        fifo.emplace(paths.CONFIG_FILE, valid + "\"}");
    else if (kind == u"large")
        QVERIFY(write_bytes(paths.CONFIG_FILE, valid + QByteArray(1024 * 1024, 'a') + "\"}"));
    else
        QVERIFY(QFile::link(kind, paths.CONFIG_FILE));

    QCOMPARE(recent_files(load_config(paths)), QStringList());
}

// A change that would make the file larger than it may be to be read is not written: the file
// stays as it was, and reads as it did.
void TestSettingsFile::what_would_not_be_read_back_is_not_written()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    const QByteArray head = R"({"recent_files":["/x.md"],"a":")"_ba;
    // The 2 is for the closing quote and brace, so the file is exactly 1,048,576 bytes: still
    // read, as the check before the change shows, but with no room for another path.
    const QByteArray full = head + QByteArray(1024 * 1024 - head.size() - 2, 'a') + "\"}";
    QCOMPARE(full.size(), 1024 * 1024);
    QVERIFY(write_bytes(paths.CONFIG_FILE, full));
    QCOMPARE(recent_files(load_config(paths)), QStringList{u"/x.md"_s});

    add_to_recent(paths, u"/y.md"_s);
    // Compared as bytes, because a file merely laid out anew with the same members would also read
    // as before.
    QCOMPARE(read_bytes(paths.CONFIG_FILE), full);
    QCOMPARE(recent_files(load_config(paths)), QStringList{u"/x.md"_s});
}

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
