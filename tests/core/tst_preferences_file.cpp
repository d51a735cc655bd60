// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/preferences_file.h"

#include "documents/settings_file.h"
#include "fifo_support.h"
#include "file_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Lets test columns hold ViewPreferences, as they store their values in the meta-type system. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ViewPreferences)

namespace {

// Every choice away from its default.
constexpr ViewPreferences ALL_CHANGED = {.outline = true,
                                         .zoom_percent = 170,
                                         .preview = false,
                                         .dark_theme = true,
                                         .full_screen = true,
                                         .spell_check = false};

// The number is stored as given, without bringing it into the range or to a step, so that expected
// values do not depend on the code under test.
ViewPreferences with_zoom(int zoom_percent)
{
    ViewPreferences preferences;
    preferences.zoom_percent = zoom_percent;
    return preferences;
}

// A plain function, so that it can be handed over as a change and also used to build the expected
// value. A dark theme is not the default, which shows that a member was really read.
void set_dark(ViewPreferences &preferences)
{
    preferences.dark_theme = true;
}

} // namespace

// Checks the file of view preferences from its bytes up: how it is written, how it is read member
// by member, and what happens when it cannot be read. On that rest change_preferences(), which
// reads the file, applies a change and saves the result, and ViewPreferencesStore, which also
// keeps the current choices in memory. Apart from the layout and zoom step tests, each test works
// in a temporary folder of its own.
class TestPreferencesFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layout_data();
    void layout();
    void round_trip_data();
    void round_trip();
    void members_read_one_by_one_data();
    void members_read_one_by_one();
    void bad_file_reads_as_defaults_data();
    void bad_file_reads_as_defaults();
    void zoom_steps_data();
    void zoom_steps();
    void change_keeps_what_another_program_saved();
    void store_changes_at_once_and_in_the_file();
    void settings_file_never_touched();
};

void TestPreferencesFile::initTestCase()
{
    // Standard locations then lead to test folders, so that code asking for them does not reach
    // the settings of the person running the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPreferencesFile::layout_data()
{
    QTest::addColumn<ViewPreferences>("preferences");
    QTest::addColumn<QString>("line_separator");
    QTest::addColumn<QByteArray>("written");

    // The bytes are spelled out because other tests compare the file with format_preferences()
    // itself and would not notice a change of layout. There is no line end after the closing
    // brace.
    QTest::newRow("defaults") << ViewPreferences() << u"\n"_s
                              << "{\n"
                                 "  \"outline\": false,\n"
                                 "  \"zoom\": 100,\n"
                                 "  \"preview\": true,\n"
                                 "  \"dark_theme\": false,\n"
                                 "  \"full_screen\": false,\n"
                                 "  \"spell_check\": true\n"
                                 "}"_ba;
    QTest::newRow("every choice changed, CR LF") << ALL_CHANGED << u"\r\n"_s
                                                 << "{\r\n"
                                                    "  \"outline\": true,\r\n"
                                                    "  \"zoom\": 170,\r\n"
                                                    "  \"preview\": false,\r\n"
                                                    "  \"dark_theme\": true,\r\n"
                                                    "  \"full_screen\": true,\r\n"
                                                    "  \"spell_check\": false\r\n"
                                                    "}"_ba;
}

void TestPreferencesFile::layout()
{
    QFETCH(ViewPreferences, preferences);
    QFETCH(QString, line_separator);
    QFETCH(QByteArray, written);

    QCOMPARE(format_preferences(preferences, line_separator), written);
}

void TestPreferencesFile::round_trip_data()
{
    QTest::addColumn<ViewPreferences>("preferences");

    QTest::newRow("defaults") << ViewPreferences();
    QTest::newRow("every choice changed") << ALL_CHANGED;
    // The ends of the range belong to it and must come back unchanged.
    QTest::newRow("smallest zoom") << with_zoom(MIN_ZOOM_PERCENT);
    QTest::newRow("largest zoom") << with_zoom(MAX_ZOOM_PERCENT);
}

// Written in a settings folder that does not exist yet, read back the same.
void TestPreferencesFile::round_trip()
{
    QFETCH(ViewPreferences, preferences);

    QTemporaryDir dir;
    // The folder named home is not made here, so the change has to create the path before it can
    // save.
    const SettingsPaths paths = settings_paths_in(dir.filePath(u"home"_s));
    const std::optional<ViewPreferences> written =
        change_preferences(paths, [&preferences](ViewPreferences &stored) { stored = preferences; });

    // An empty result would mean that nothing was saved, and fails here too.
    QCOMPARE(written, preferences);
    // Saved without a line separator being named, so the file must have the default one.
    QCOMPARE(read_bytes(paths.PREFERENCES_FILE), format_preferences(preferences));
    QCOMPARE(load_preferences(paths), preferences);
}

void TestPreferencesFile::members_read_one_by_one_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ViewPreferences>("read");

    // Starts from the defaults and applies the given change, so each row names just the members it
    // expects to be read.
    const auto only = [](auto set) {
        ViewPreferences preferences;
        set(preferences);
        return preferences;
    };
    QTest::newRow("empty object") << "{}"_ba << ViewPreferences();
    // The members not in the file, such as the preview, keep their defaults, and "theme" does not
    // stand in for dark_theme.
    QTest::newRow("members in another order, unknown ones passed over")
        << R"({"spell_check":false,"theme":"dark","zoom":130,"outline":true})"_ba
        << only([](ViewPreferences &p) { p.spell_check = false; p.zoom_percent = 130; p.outline = true; });
    // A value of the wrong type is not converted. The 0 for the preview would turn it off if it
    // were, but the default, true, stays.
    QTest::newRow("flags as strings and numbers read as defaults, the right ones kept")
        << R"({"outline":"true","preview":0,"dark_theme":true,"full_screen":null,"spell_check":[]})"_ba
        << only(set_dark);
    QTest::newRow("zoom as a string") << R"({"zoom":"120"})"_ba << ViewPreferences();
    // A fraction is not rounded to 120 but dropped, which leaves 100.
    QTest::newRow("zoom as a fraction") << R"({"zoom":120.5})"_ba << ViewPreferences();
    // Taken as the number 1 it would be raised to the smallest zoom; the default is expected
    // instead.
    QTest::newRow("zoom as a boolean") << R"({"zoom":true})"_ba << ViewPreferences();
    QTest::newRow("zoom as an object") << R"({"zoom":{"percent":120}})"_ba << ViewPreferences();
    // A number in range is kept as it stands. The steps matter for zooming in and out, not for
    // reading.
    QTest::newRow("zoom between the steps kept") << R"({"zoom":115})"_ba << with_zoom(115);
    QTest::newRow("zoom below the range") << R"({"zoom":10})"_ba << with_zoom(MIN_ZOOM_PERCENT);
    QTest::newRow("negative zoom") << R"({"zoom":-200})"_ba << with_zoom(MIN_ZOOM_PERCENT);
    QTest::newRow("zoom above the range") << R"({"zoom":1000})"_ba << with_zoom(MAX_ZOOM_PERCENT);
    // The number is 2^32 + 100. Cut to 32 bits it would be 100 and pass for a fine zoom, so it has
    // to be compared with the range before it is narrowed.
    QTest::newRow("zoom that would wrap round as a 32-bit number")
        << R"({"zoom":4294967396})"_ba << with_zoom(MAX_ZOOM_PERCENT);
    // This is 2^64 - 1, which as a signed 64-bit number would be -1 and end up at the smallest
    // zoom.
    QTest::newRow("zoom beyond 64 bits signed") << R"({"zoom":18446744073709551615})"_ba
                                                << with_zoom(MAX_ZOOM_PERCENT);
    QTest::newRow("member written twice: the last counts")
        << R"({"dark_theme":false,"dark_theme":true})"_ba << only(set_dark);
    // Nested far deeper than a reader calling itself for each level could count on the stack for.
    // With about 40,000 bytes it stays under the size at which a file is turned down, so the
    // member behind it must be read.
    QTest::newRow("deeply nested member passed over")
        << "{\"x\":" + QByteArray(20000, '[') + QByteArray(20000, ']') + ",\"dark_theme\":true}"
        << only(set_dark);
    // The first three bytes are the mark, which is skipped. The key is unknown and passed over
    // like one in Latin letters.
    QTest::newRow("Hangul key and a byte-order mark")
        << "\xEF\xBB\xBF{\"\xED\x99\x94\xEB\xA9\xB4\":1,\"dark_theme\":true}"_ba << only(set_dark);
}

void TestPreferencesFile::members_read_one_by_one()
{
    QFETCH(QByteArray, json);
    QFETCH(ViewPreferences, read);

    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    // Nothing has been saved yet, so the folder for the file is made by hand.
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    QVERIFY(write_bytes(paths.PREFERENCES_FILE, json));

    QCOMPARE(load_preferences(paths), read);
}

void TestPreferencesFile::bad_file_reads_as_defaults_data()
{
    // "none", "file", "folder", "fifo" and "loop" are set up by name in the test; anything else is
    // the target of a link.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("replaced"); // by the next change

    const QByteArray dark = R"({"dark_theme":true,"zoom":150})"_ba;
    QTest::newRow("missing") << u"none"_s << QByteArray() << true;
    QTest::newRow("empty") << u"file"_s << QByteArray() << true;
    // Just the closing brace is missing. The members before it are whole, but none of them may be
    // used.
    QTest::newRow("cut off") << u"file"_s << dark.chopped(1) << true;
    QTest::newRow("not JSON") << u"file"_s << "dark_theme = true"_ba << true;
    QTest::newRow("an array") << u"file"_s << "[true, 150]"_ba << true;
    QTest::newRow("a number") << u"file"_s << "150"_ba << true;
    // C0 AF is an overlong form that UTF-8 does not allow. It spoils the whole file, also the dark
    // theme in a member of its own.
    QTest::newRow("invalid UTF-8 in a string") << u"file"_s << "{\"a\":\"\xC0\xAF\",\"dark_theme\":true}"_ba << true;
    // The length is given because the text would otherwise end at the NUL byte: 18 bytes before
    // it, the NUL, and the brace make 20.
    QTest::newRow("NUL byte inside") << u"file"_s << QByteArray("{\"dark_theme\":true\0}", 20) << true;
    QTest::newRow("deeply nested array") << u"file"_s << QByteArray(60000, '[') + QByteArray(60000, ']') << true;
    // The string alone is 65,536 bytes long, so with the rest the file is over the limit although
    // its JSON is in order.
    QTest::newRow("valid, above 64 kB") << u"file"_s
                                        << R"({"dark_theme":true,"x":")"_ba + QByteArray(64 * 1024, 'a') + "\"}"
                                        << true;
    QTest::newRow("link to itself") << u"loop"_s << QByteArray() << false;
    QTest::newRow("folder") << u"folder"_s << QByteArray() << false;
    // The waiting bytes are valid preferences, so getting the defaults shows that they were not
    // read from the FIFO.
    QTest::newRow("FIFO, with a writer waiting") << u"fifo"_s << dark << false;
    QTest::newRow("link to an endless device") << u"/dev/zero"_s << QByteArray() << false;
}

// Reading gives the defaults and never blocks; the next change replaces what is a regular
// file, or was missing, and leaves anything else as it is: a save that followed the link to
// the device would replace the device.
void TestPreferencesFile::bad_file_reads_as_defaults()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, replaced);

    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    // Declared out here so that the writer stays until the end of the test, through both the
    // reading and the change.
    std::optional<FifoWithWriter> fifo;
    if (kind == u"file")
        QVERIFY(write_bytes(paths.PREFERENCES_FILE, bytes));
    else if (kind == u"folder")
        QVERIFY(QDir().mkdir(paths.PREFERENCES_FILE));
    else if (kind == u"fifo")
        QVERIFY(fifo.emplace(paths.PREFERENCES_FILE, bytes).made());
    else if (kind == u"loop")
        QVERIFY(QFile::link(paths.PREFERENCES_FILE, paths.PREFERENCES_FILE));
    else if (kind != u"none")
        QVERIFY(QFile::link(kind, paths.PREFERENCES_FILE));

    QCOMPARE(load_preferences(paths), ViewPreferences());

    // The change starts from the defaults where the file was bad. The zoom of 150 in the row that
    // is cut off must not come back with it.
    const std::optional<ViewPreferences> written = change_preferences(paths, set_dark);
    ViewPreferences dark;
    set_dark(dark);
    if (replaced) {
        QCOMPARE(written, dark);
        QCOMPARE(read_bytes(paths.PREFERENCES_FILE), format_preferences(dark));
    } else {
        QCOMPARE(written, std::nullopt);
        // isFile() follows links, so it would be true had a regular file taken the place of the
        // link, the folder or the FIFO.
        QVERIFY(!QFileInfo(paths.PREFERENCES_FILE).isFile());
    }
}

void TestPreferencesFile::zoom_steps_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");

    QTest::newRow("from 100") << 100 << 110 << 90;
    // From between two steps the zoom goes to the next one on either side: 115 gives 120 and 110,
    // not 125 and 105.
    QTest::newRow("from between two steps, to the nearer steps") << 115 << 120 << 110;
    QTest::newRow("smallest stays") << MIN_ZOOM_PERCENT << 60 << MIN_ZOOM_PERCENT;
    QTest::newRow("largest stays") << MAX_ZOOM_PERCENT << MAX_ZOOM_PERCENT << 290;
    // Close to an end of the range the step is shorter: 51 goes down to the smallest zoom and 299,
    // in the next row, up to the largest, not past them.
    QTest::newRow("just above the smallest") << 51 << 60 << MIN_ZOOM_PERCENT;
    QTest::newRow("just below the largest") << 299 << MAX_ZOOM_PERCENT << 290;
}

void TestPreferencesFile::zoom_steps()
{
    QFETCH(int, percent);
    QFETCH(int, in);
    QFETCH(int, out);

    QCOMPARE(zoomed_in(percent), in);
    QCOMPARE(zoomed_out(percent), out);
}

// Two programs each change one choice: the file keeps both.
void TestPreferencesFile::change_keeps_what_another_program_saved()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    // Each store gets its own SettingsChanges, as in two separate programs. Both are made before
    // the first change, so the second knows nothing of the dark theme when it saves.
    ViewPreferencesStore first(paths, std::make_shared<SettingsChanges>());
    ViewPreferencesStore second(paths, std::make_shared<SettingsChanges>());

    first.change(set_dark);
    // Were the second store to write out what it holds in memory, the dark theme would be lost.
    // The change has to be applied to what the file says at that moment.
    second.change([](ViewPreferences &preferences) { preferences.zoom_percent = 200; });

    ViewPreferences both = with_zoom(200);
    set_dark(both);
    QCOMPARE(load_preferences(paths), both);
    // The store applies the change to its own choices and does not take over what the other
    // program saved: 200 percent, still in the light theme.
    QCOMPARE(second.current(), with_zoom(200));
}

void TestPreferencesFile::store_changes_at_once_and_in_the_file()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());
    QVERIFY(QDir().mkpath(paths.CONFIG_DIR));
    // Only two members are in the file; the comparison of bytes at the end expects the full set
    // after one change.
    QVERIFY(write_bytes(paths.PREFERENCES_FILE, R"({"outline":true,"zoom":80})"_ba));

    ViewPreferencesStore store(paths, std::make_shared<SettingsChanges>());
    ViewPreferences expected = with_zoom(80);
    expected.outline = true;
    // The file is read when the store is made, before any change.
    QCOMPARE(store.current(), expected);

    store.change([](ViewPreferences &preferences) { preferences.spell_check = false; });
    expected.spell_check = false;
    // Both the memory and the file are up to date as soon as the call returns, with no event loop
    // running in between.
    QCOMPARE(store.current(), expected);
    QCOMPARE(read_bytes(paths.PREFERENCES_FILE), format_preferences(expected));
}

// The settings file keeps its bytes, or stays missing, whatever the choices' changes.
void TestPreferencesFile::settings_file_never_touched()
{
    QTemporaryDir home;
    const SettingsPaths paths = settings_paths_in(home.path());

    // Starts with neither file there: the change must create the one for the preferences and no
    // other.
    change_preferences(paths, set_dark);
    QVERIFY(QFileInfo::exists(paths.PREFERENCES_FILE));
    QVERIFY(!QFileInfo::exists(paths.CONFIG_FILE));

    // The zoom in here has the same name as a member of the preferences but belongs to another
    // file. It must neither be read as the view's zoom nor be set to 60 by the change below.
    const QByteArray settings = "{\"recent_files\":[\"/a.md\"],\"zoom\":120}"_ba;
    QVERIFY(write_bytes(paths.CONFIG_FILE, settings));
    change_preferences(paths, [](ViewPreferences &preferences) { preferences.zoom_percent = 60; });
    QCOMPARE(read_bytes(paths.CONFIG_FILE), settings);
    QCOMPARE(load_preferences(paths).zoom_percent, 60);
    // The settings are also read through their own loader, which still finds the recent file.
    QCOMPARE(recent_files(load_config(paths)), QStringList{u"/a.md"_s});
}

// Runs without a display; files and values are all these tests need.
QTEST_GUILESS_MAIN(TestPreferencesFile)
#include "tst_preferences_file.moc"
