// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"
#include "SettingsFile.h"
#include "core/DefaultsStore.h"

#include <QJsonArray>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <vector>

using namespace quillo;
using namespace quillo::test;
using namespace Qt::StringLiterals;

namespace {

QJsonValue j(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

// Compact text, so that 120 and 120.0 compare alike; "absent" for a missing key.
std::string text(const QJsonValue &value)
{
    if (value.isUndefined())
        return "absent";
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The group holding a setting, from the table.
QObject *groupOf(Preferences &prefs, const char *name)
{
    for (const Preferences::Setting &setting : prefs.settings()) {
        if (qstrcmp(setting.property, name) == 0)
            return setting.group;
    }
    ADD_FAILURE() << "no setting " << name;
    return &prefs;
}

QMetaProperty property(const QObject &object, const char *name)
{
    const int index = object.metaObject()->indexOfProperty(name);
    EXPECT_GE(index, 0) << name;
    return object.metaObject()->property(index);
}

BackgroundPresetData customPreset()
{
    BackgroundPresetData preset;
    preset.name = u"Mine"_s;
    preset.source = BackgroundPresetData::Source::color;
    preset.padding = 20;
    return preset;
}

const char *const ruleJson = R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","field":"App name",)"
                             R"("contains":"Terminal","folder":"~/Shots/Terminal","enabled":true})";

struct KeyRow
{
    const char *property;
    const char *key;
    QJsonValue stored; // the default's stored form; Undefined = key absent
    QJsonValue other;  // a value other than the default, in stored form
};

// Every persisted property with its key, the stored form of its default and of another value.
std::vector<KeyRow> keyTable()
{
    const QJsonValue absent(QJsonValue::Undefined);
    const QJsonValue exportDefault(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                                   u"/Screenshots"_s);
    const QJsonValue rules = QJsonArray{j(ruleJson)};
    const QJsonValue preset = customPreset().toJson();
    const QJsonValue presets = QJsonArray{preset};
    return {
        {"launchAtLogin", "login", j(R"j(false)j"), j(R"j(true)j")},
        {"showMenuIcon", "menuIcon", j(R"j(true)j"), j(R"j(false)j")},
        {"playSounds", "sounds", j(R"j(true)j"), j(R"j(false)j")},
        {"shutterSound", "shutter", j(R"j("Classic")j"), j(R"j("Pop")j")},
        {"exportLocation", "exportLoc", exportDefault, j(R"j("/srv/shots")j")},
        {"hideDesktopIcons", "hideIcons", j(R"j(false)j"), j(R"j(true)j")},
        {"afterShowQuickAccess", "afterQA", j(R"j(true)j"), j(R"j(false)j")},
        {"afterCopy", "afterCopy", j(R"j(true)j"), j(R"j(false)j")},
        {"afterSave", "afterSave", j(R"j(true)j"), j(R"j(false)j")},
        {"afterAnnotate", "afterAnnotate", j(R"j(false)j"), j(R"j(true)j")},
        {"afterPin", "afterPin", j(R"j(false)j"), j(R"j(true)j")},
        {"wallpaperMode", "wallMode", j(R"j("Desktop wallpaper")j"), j(R"j("Plain color")j")},
        {"wallpaperColor", "wallColor", j(R"j(14538494)j"), j(R"j(1193046)j")},
        {"customWallpaper", "customWall", absent, j(R"j("/srv/wall.png")j")},
        {"windowBackground", "winBg", j(R"j("transparent")j"), j(R"j("wallpaper")j")},
        {"wallpaperPadding", "wallPad", j(R"j(1)j"), j(R"j(0)j")},
        {"captureWindowShadow", "wallShadow", j(R"j(true)j"), j(R"j(false)j")},
        {"qaPosition", "qaPos", j(R"j("Bottom left")j"), j(R"j("Top right")j")},
        {"qaFollowActiveDisplay", "qaMulti", j(R"j(true)j"), j(R"j(false)j")},
        {"qaSize", "qaSize", j(R"j(1)j"), j(R"j(2)j")},
        {"qaAutoClose", "qaAuto", j(R"j(true)j"), j(R"j(false)j")},
        {"qaAction", "qaAction", j(R"j("Save")j"), j(R"j("Save & copy")j")},
        {"qaInterval", "qaInterval", j(R"j("5 seconds")j"), j(R"j("30 seconds")j")},
        {"qaCloseAfterDrag", "qaDrag", j(R"j(true)j"), j(R"j(false)j")},
        {"qaSaveBehavior", "qaSave", j(R"j("Close overlay")j"), j(R"j("Keep overlay")j")},
        {"fileFormat", "format", j(R"j("PNG")j"), j(R"j("HEIC")j")},
        {"scaleRetinaTo1x", "retina", j(R"j(false)j"), j(R"j(true)j")},
        {"colorProfile", "colorMgmt", j(R"j("sRGB")j"), j(R"j("Display P3")j")},
        {"addFrame", "frame", j(R"j(false)j"), j(R"j(true)j")},
        {"autoBackground", "bgAuto", j(R"j("Last used")j"), j(R"j("Ask each time")j")},
        {"timerInterval", "timerInt", j(R"j("5 seconds")j"), j(R"j("10 seconds")j")},
        {"showCursor", "cursor", j(R"j(false)j"), j(R"j(true)j")},
        {"freezeScreen", "freeze", j(R"j(true)j"), j(R"j(false)j")},
        {"crosshair", "cross", j(R"j("Enabled")j"), j(R"j("Hold \u2303 to show")j")},
        {"showMagnifier", "loupe", j(R"j(true)j"), j(R"j(false)j")},
        {"touchControls", "touch", j(R"j("Automatic")j"), j(R"j("Off")j")},
        {"fullscreenMode", "fullscreenMode", j(R"j("Screen under pointer")j"),
         j(R"j("All screens in one image")j")},
        {"defaultInk", "defInk", j(R"j(16730652)j"), j(R"j(0)j")},
        {"defaultStroke", "defStroke", j(R"j("M")j"), j(R"j("L")j")},
        {"defaultArrowStyle", "defArrow", j(R"j("Standard")j"), j(R"j("Double-headed")j")},
        {"rememberLastTool", "rememberTool", j(R"j(true)j"), j(R"j(false)j")},
        {"arrowInverse", "arrowInv", j(R"j(false)j"), j(R"j(true)j")},
        {"smoothPencil", "smooth", j(R"j(true)j"), j(R"j(false)j")},
        {"objectShadow", "objShadow", j(R"j(true)j"), j(R"j(false)j")},
        {"rememberBackgroundPanel", "bgRemember", j(R"j(true)j"), j(R"j(false)j")},
        {"autoExpandCanvas", "autoExpand", j(R"j(true)j"), j(R"j(false)j")},
        {"showColorNames", "colorNames", j(R"j(false)j"), j(R"j(true)j")},
        {"editorOnTop", "onTop", j(R"j(false)j"), j(R"j(true)j")},
        {"showDockIconWhileEditing", "dock", j(R"j(true)j"), j(R"j(false)j")},
        {"favoriteInks", "favInks", j(R"j([16730652,16756768,3120127])j"), j(R"j([1,2])j")},
        {"lastTool", "lastTool", j(R"j("arrow")j"), j(R"j("pen")j")},
        {"backgroundPanelOpen", "bgPanelOpen", j(R"j(false)j"), j(R"j(true)j")},
        {"fileNamePattern", "namePattern", j(R"j("Quillo {date} at {time}")j"), j(R"j("{app} {date}")j")},
        {"askForName", "askName", j(R"j(false)j"), j(R"j(true)j")},
        {"retinaSuffix", "suffix", j(R"j(false)j"), j(R"j(true)j")},
        {"clipboardMode", "clipMode", j(R"j("File + image")j"), j(R"j("File only")j")},
        {"pinRounded", "pinRound", j(R"j(true)j"), j(R"j(false)j")},
        {"pinShadow", "pinShadow", j(R"j(true)j"), j(R"j(false)j")},
        {"pinBorder", "pinBorder", j(R"j(false)j"), j(R"j(true)j")},
        {"historyRetention", "history", j(R"j(2)j"), j(R"j(7)j")},
        {"indexHistoryText", "historyOCR", j(R"j(true)j"), j(R"j(false)j")},
        {"rememberAllInOneMode", "rememberAIO", j(R"j(true)j"), j(R"j(false)j")},
        {"lastAllInOneMode", "lastAIO", j(R"j("area")j"), j(R"j("timer")j")},
        {"lastAspectPreset", "lastAspect", j(R"j("Free")j"), j(R"j("16:9")j")},
        {"ocrLanguage", "ocrLang", j(R"j("")j"), j(R"j("de")j")},
        {"ocrKeepLineBreaks", "ocrBreaks", j(R"j(true)j"), j(R"j(false)j")},
        {"ocrDetectLinks", "ocrLinks", j(R"j(true)j"), j(R"j(false)j")},
        {"ocrReadCodes", "ocrCodes", j(R"j(true)j"), j(R"j(false)j")},
        {"translateTarget", "translateTo", j(R"j("")j"), j(R"j("fr")j")},
        {"autoRedact", "autoRedact", j(R"j(false)j"), j(R"j(true)j")},
        {"redactCategories", "redactCats", j(R"j(43)j"), j(R"j(5)j")},
        {"redactFaces", "redactFaces", j(R"j(false)j"), j(R"j(true)j")},
        {"afterUpload", "afterUpload", j(R"j(false)j"), j(R"j(true)j")},
        {"recordingFormat", "recFormat", j(R"j("MP4 (H.264)")j"), j(R"j("MOV")j")},
        {"recordingFPS", "recFPS", j(R"j(60)j"), j(R"j(30)j")},
        {"gifFPS", "gifFPS", j(R"j(15)j"), j(R"j(10)j")},
        {"gifMaxWidth", "gifWidth", j(R"j(960)j"), j(R"j(480)j")},
        {"recordCursor", "recCursor", j(R"j(true)j"), j(R"j(false)j")},
        {"recordClicks", "recClicks", j(R"j(true)j"), j(R"j(false)j")},
        {"recordSystemAudio", "recAudio", j(R"j(false)j"), j(R"j(true)j")},
        {"recordMicrophone", "recMic", j(R"j(false)j"), j(R"j(true)j")},
        {"recordCountdown", "recCountdown", j(R"j(true)j"), j(R"j(false)j")},
        {"recordAutoZoom", "recZoom", j(R"j(false)j"), j(R"j(true)j")},
        {"recordWebcam", "recWebcam", j(R"j(false)j"), j(R"j(true)j")},
        {"recordKeystrokes", "recKeys", j(R"j(false)j"), j(R"j(true)j")},
        {"screenCastToken", "recCastToken", j(R"j("")j"), j(R"j("a1b2c3")j")},
        {"recAfterQA", "recAfterQA", j(R"j(true)j"), j(R"j(false)j")},
        {"recAfterCopy", "recAfterCopy", j(R"j(false)j"), j(R"j(true)j")},
        {"recAfterSave", "recAfterSave", j(R"j(true)j"), j(R"j(false)j")},
        {"recAfterUpload", "recAfterUpload", j(R"j(false)j"), j(R"j(true)j")},
        {"recAfterEditor", "recAfterEditor", j(R"j(false)j"), j(R"j(true)j")},
        {"scrollAuto", "scrollAuto", j(R"j(false)j"), j(R"j(true)j")},
        {"fileByApp", "fileByApp", j(R"j(false)j"), j(R"j(true)j")},
        {"fileByMonth", "fileByMonth", j(R"j(false)j"), j(R"j(true)j")},
        {"filingRules", "filingRules", j(R"j([])j"), rules},
        {"autoUpdate", "autoUpdate", j(R"j(true)j"), j(R"j(false)j")},
        {"onboardingDone", "onboardingDone", j(R"j(false)j"), j(R"j(true)j")},
        {"previousArea", "prevArea", absent, j(R"j({"displayID":1,"rect":[[120,80],[640,360]]})j")},
        {"savedBackgroundPresets", "bgPresets", j(R"j([])j"), presets},
        {"lastBackground", "lastBg", absent, preset},
    };
}

class PreferencesTest : public testing::Test
{
protected:
    SettingsFile m_file;
};

// The settings table and the rows above name the same settings under the same keys, and every group property
// comes from the table.
TEST_F(PreferencesTest, tableCoversEveryPropertyAndKeyOnce)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    const std::vector<KeyRow> rows = keyTable();
    EXPECT_EQ(rows.size(), 100u);
    QMap<QString, QString> expected;
    for (const KeyRow &row : rows)
        expected.insert(QString::fromLatin1(row.property), QString::fromLatin1(row.key));
    QMap<QString, QString> table;
    QSet<QString> keys;
    QMap<QObject *, int> rowsPerGroup;
    for (const Preferences::Setting &setting : prefs.settings()) {
        table.insert(QString::fromLatin1(setting.property), setting.key.toString());
        keys.insert(setting.key.toString());
        ++rowsPerGroup[setting.group];
        const QMetaProperty meta = property(*setting.group, setting.property);
        EXPECT_TRUE(meta.hasNotifySignal()) << setting.property;
        EXPECT_TRUE(meta.isWritable()) << setting.property;
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(keys.size(), 100);
    EXPECT_EQ(prefs.settings().size(), 100);
    for (auto it = rowsPerGroup.cbegin(); it != rowsPerGroup.cend(); ++it) {
        const QMetaObject *meta = it.key()->metaObject();
        EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), it.value()) << meta->className();
    }
}

// An empty store gives every default; assigning it again writes its stored form under its key and is no
// change.
TEST_F(PreferencesTest, emptyStoreGivesEveryDefaultUnderItsKey)
{
    const bool exportFolderExisted = QFileInfo::exists(CapturePreferences::defaultExportLocation());
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    for (const KeyRow &row : keyTable()) {
        SCOPED_TRACE(row.property);
        QObject *group = groupOf(prefs, row.property);
        const QMetaProperty meta = property(*group, row.property);
        QSignalSpy spy(group, meta.notifySignal());
        ASSERT_TRUE(meta.write(group, meta.read(group)));
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(text(store.jsonValue(QString::fromLatin1(row.key))), text(row.stored));
    }
    EXPECT_EQ(QFileInfo::exists(prefs.capture().exportLocation()), exportFolderExisted);
}

// Every key is read into its own property, kept as it is, and a change notifies.
TEST_F(PreferencesTest, storedValuesAreReadFromTheirKeys)
{
    const std::vector<KeyRow> rows = keyTable();
    QJsonObject stored;
    for (const KeyRow &row : rows)
        stored.insert(QString::fromLatin1(row.key), row.other);
    m_file.write(stored);
    SettingsFile emptyFile;
    DefaultsStore emptyStore(emptyFile.path());
    Preferences defaults(emptyStore);

    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    for (const KeyRow &row : rows) {
        SCOPED_TRACE(row.property);
        const QString key = QString::fromLatin1(row.key);
        QObject *group = groupOf(prefs, row.property);
        const QMetaProperty meta = property(*group, row.property);
        const QVariant defaultValue = meta.read(groupOf(defaults, row.property));
        EXPECT_NE(meta.read(group), defaultValue);
        EXPECT_EQ(text(store.jsonValue(key)), text(row.other));

        QSignalSpy spy(group, meta.notifySignal());
        ASSERT_TRUE(meta.write(group, meta.read(group)));
        EXPECT_EQ(spy.count(), 0);
        EXPECT_EQ(text(store.jsonValue(key)), text(row.other));
        ASSERT_TRUE(meta.write(group, defaultValue));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(text(store.jsonValue(key)), text(row.stored));
    }
    // What was written is what the next start reads.
    ASSERT_TRUE(store.flush());
    DefaultsStore reread(m_file.path());
    Preferences again(reread);
    for (const KeyRow &row : rows) {
        const QMetaProperty meta = property(*groupOf(again, row.property), row.property);
        EXPECT_EQ(meta.read(groupOf(again, row.property)), meta.read(groupOf(defaults, row.property)))
            << row.property;
    }
}

TEST_F(PreferencesTest, valuesOfTheWrongKindFollowTheTypedReads)
{
    using P = Preferences;
    struct Case
    {
        const char *name;
        const char *key;
        const char *json;
        const char *property;
        QVariant expected;
    };
    const Case cases[] = {
        {"format label in lower case", "format", R"("jpg")", "fileFormat",
         QVariant::fromValue(P::FileFormat::png)},
        {"label of another type", "shutter", R"("Custom image")", "shutterSound",
         QVariant::fromValue(P::ShutterSound::classic)},
        {"keep overlay", "qaSave", R"("Keep overlay")", "qaSaveBehavior",
         QVariant::fromValue(P::QASaveBehavior::keep)},
        {"enum as number", "format", "1", "fileFormat", QVariant::fromValue(P::FileFormat::png)},
        {"caret for the control sign", "cross", R"("Hold ^ to show")", "crosshair",
         QVariant::fromValue(P::Crosshair::enabled)},
        {"bool from word", "sounds", R"("no")", "playSounds", false},
        {"bool from number", "menuIcon", "0", "showMenuIcon", false},
        {"bool from number text", "cursor", R"("2")", "showCursor", true},
        {"bool from other text", "sounds", R"("maybe")", "playSounds", false},
        {"bool from array", "sounds", "[true]", "playSounds", false},
        {"int from text", "qaSize", R"("2")", "qaSize", qint64(2)},
        {"int from bool", "qaSize", "true", "qaSize", qint64(1)},
        {"int from word", "recFPS", R"("fast")", "recordingFPS", qint64(0)},
        {"int from fraction", "gifFPS", "12.9", "gifFPS", qint64(12)},
        {"int not clamped", "history", "7", "historyRetention", qint64(7)},
        {"string from number", "namePattern", "42", "fileNamePattern", u"42"_s},
        {"string from bool", "namePattern", "true", "fileNamePattern", u"Quillo {date} at {time}"_s},
        {"string from array", "lastTool", R"(["pen"])", "lastTool", u"arrow"_s},
        {"colour at the top", "wallColor", "4294967295", "wallpaperColor", quint32(4294967295u)},
        {"colour above 32 bits", "wallColor", "4294967296", "wallpaperColor", quint32(0xDDD6FE)},
        {"negative colour", "defInk", "-1", "defaultInk", quint32(0xFF4A1C)},
        {"colour from text", "defInk", R"("255")", "defaultInk", quint32(255)},
        {"path from number", "exportLoc", "5", "exportLocation", CapturePreferences::defaultExportLocation()},
        {"path from bool", "customWall", "true", "customWallpaper",
         QVariant::fromValue(std::optional<QString>())},
        {"rules as text", "filingRules", R"("rules")", "filingRules",
         QVariant::fromValue(QList<FilingRule>())},
        {"rules as object", "filingRules", ruleJson, "filingRules", QVariant::fromValue(QList<FilingRule>())},
        {"area as array", "prevArea", R"([1,[[0,0],[1,1]]])", "previousArea",
         QVariant::fromValue(std::optional<StoredArea>())},
        {"area with bad rect", "prevArea", R"({"displayID":1,"rect":{"x":0}})", "previousArea",
         QVariant::fromValue(std::optional<StoredArea>())},
        {"presets as object", "bgPresets", "{}", "savedBackgroundPresets",
         QVariant::fromValue(QList<BackgroundPresetData>())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(QByteArray(R"({")") + c.key + R"(":)" + c.json + "}");
        DefaultsStore store(file.path());
        Preferences prefs(store);
        EXPECT_EQ(groupOf(prefs, c.property)->property(c.property), c.expected);
        // Left as it is until the property is next assigned.
        EXPECT_EQ(text(store.jsonValue(QString::fromLatin1(c.key))), text(j(c.json)));
    }
}

TEST_F(PreferencesTest, favouriteInks)
{
    const QList<quint32> defaults{0xFF4A1C, 0xFFB020, 0x2F9BFF};
    struct Case
    {
        const char *name;
        const char *json;
        QList<quint32> expected;
    };
    const Case cases[] = {
        {"empty array", "[]", {}},
        {"one text element", R"(["red"])", defaults},
        {"colours in order", "[255, 0, 16777215, 4294967295]", {255, 0, 16777215, 4294967295u}},
        {"longer than three", "[1,2,3,4,5]", {1, 2, 3, 4, 5}},
        {"one fraction", "[1, 2.5]", defaults},
        {"one negative", "[1, -1]", defaults},
        {"one above 32 bits", "[4294967296]", defaults},
        {"one bool", "[1, true]", defaults},
        {"not an array", R"("1,2")", defaults},
        {"number", "3", defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(QByteArray(R"({"favInks":)") + c.json + "}");
        DefaultsStore store(file.path());
        const Preferences prefs(store);
        EXPECT_EQ(prefs.editor().favoriteInks(), c.expected);
    }
}

TEST_F(PreferencesTest, sameValueIsWrittenButIsNoChange)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    QSignalSpy spy(&prefs.capture(), &CapturePreferences::fileFormatChanged);
    EXPECT_FALSE(store.contains(u"format"));
    prefs.capture().setFileFormat(Preferences::FileFormat::png);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(m_file.object().value(u"format"), QJsonValue(u"PNG"_s));
    prefs.capture().setFileFormat(Preferences::FileFormat::jpg);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(prefs.capture().fileFormat(), Preferences::FileFormat::jpg);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(m_file.object().value(u"format"), QJsonValue(u"JPG"_s));
}

TEST_F(PreferencesTest, signalSeesTheNewValue)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    qint64 seen = -1;
    QObject::connect(&prefs.quickAccess(), &QuickAccessPreferences::qaSizeChanged, &prefs,
                     [&] { seen = prefs.quickAccess().qaSize(); });
    prefs.quickAccess().setQaSize(2);
    EXPECT_EQ(seen, 2);
}

TEST_F(PreferencesTest, customWallpaperNoneRemovesTheKey)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    prefs.backgrounds().setCustomWallpaper(u"/srv/pictures/wall.jpg"_s);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(m_file.object().value(u"customWall"), QJsonValue(u"/srv/pictures/wall.jpg"_s));
    prefs.backgrounds().setCustomWallpaper(std::nullopt);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(m_file.object().contains(u"customWall"));
    EXPECT_EQ(prefs.backgrounds().customWallpaper(), std::nullopt);
}

TEST_F(PreferencesTest, exportLocationIsWrittenAsAPlainAbsolutePath)
{
    QTemporaryDir folder;
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    QSignalSpy spy(&prefs.capture(), &CapturePreferences::exportLocationChanged);
    prefs.capture().setExportLocation(folder.path() + u"/Shots/"_s);
    EXPECT_EQ(prefs.capture().exportLocation(), folder.path() + u"/Shots"_s);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(m_file.object().value(u"exportLoc"), QJsonValue(folder.path() + u"/Shots"_s));
    // The same folder spelt with a trailing separator is the same location.
    prefs.capture().setExportLocation(folder.path() + u"/Shots"_s);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + u"/Shots"_s));
}

// Only an absolute folder is taken from the file: a relative one would follow the folder the app was
// started in, and an empty one would save there (or under "/2026-12" with month folders).
TEST_F(PreferencesTest, exportFolderFromTheFileIsAbsoluteOrTheDefault)
{
    struct Case
    {
        const char *name;
        const char *json;
        QString expected;
    };
    const QString fallback = CapturePreferences::defaultExportLocation();
    const Case cases[] = {
        {"relative folder", R"("shots")", fallback},
        {"empty folder", R"("")", fallback},
        {"current folder", R"(".")", fallback},
        {"relative upward", R"("../shots")", fallback},
        {"home shorthand", R"("~/Shots")", fallback},
        {"resource path", R"(":shots")", fallback},
        {"absolute folder", R"("/srv/shots")", u"/srv/shots"_s},
        {"absolute with trailing separator", R"("/srv/shots/")", u"/srv/shots"_s},
        {"absolute with dot-dot", R"("/srv/a/../shots")", u"/srv/shots"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(QByteArray(R"({"exportLoc":)") + c.json + "}");
        DefaultsStore store(file.path());
        Preferences prefs(store);
        EXPECT_EQ(prefs.capture().exportLocation(), c.expected);
    }
}

TEST_F(PreferencesTest, syncLaunchAtLoginNeverAsksTheUpdater)
{
    struct Case
    {
        const char *name;
        const char *stored; // nullptr: key absent
        bool system;
        bool expected;
        int notifications;
        const char *written; // nullptr: key absent
    };
    const Case cases[] = {
        {"system on, setting off", "false", true, true, 1, "true"},
        {"system on, key absent", nullptr, true, true, 1, "true"},
        {"system off, setting on", "true", false, false, 1, "false"},
        {"both on", "true", true, true, 0, "true"},
        {"both off, key absent", nullptr, false, false, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(c.stored ? QByteArray(R"({"login":)") + c.stored + "}" : QByteArray("{}"));
        DefaultsStore store(file.path());
        Preferences prefs(store);
        int updates = 0;
        prefs.general().setLoginItemUpdater([&](bool) { ++updates; });
        QSignalSpy spy(&prefs.general(), &GeneralPreferences::launchAtLoginChanged);
        prefs.general().syncLaunchAtLogin(c.system);
        EXPECT_EQ(prefs.general().launchAtLogin(), c.expected);
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(updates, 0);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(text(file.object().value(u"login")), c.written ? text(j(c.written)) : "absent");
    }
}

TEST_F(PreferencesTest, launchAtLoginAsksTheUpdaterAfterWriting)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    std::vector<std::pair<bool, QJsonValue>> calls;
    prefs.general().setLoginItemUpdater(
        [&](bool enabled) { calls.emplace_back(enabled, m_file.object().value(u"login")); });
    prefs.general().setLaunchAtLogin(true);
    prefs.general().setLaunchAtLogin(true);
    prefs.general().setLaunchAtLogin(false);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(true, QJsonValue(true)));
    EXPECT_EQ(calls[1], std::make_pair(true, QJsonValue(true)));
    EXPECT_EQ(calls[2], std::make_pair(false, QJsonValue(false)));
}

// One bad record costs only itself, and the next write keeps every good one.
TEST_F(PreferencesTest, recordListsSkipOnlyTheBadRecords)
{
    QJsonObject badRule = j(ruleJson).toObject();
    badRule.remove(u"enabled"_s);
    QJsonObject secondRule = j(ruleJson).toObject();
    secondRule.insert(u"id"_s, u"1F8FAD5B-D9CB-469F-A165-70867728950E"_s);
    QJsonObject badPreset = customPreset().toJson();
    badPreset.insert(u"padding"_s, u"wide"_s);
    BackgroundPresetData second = customPreset();
    second.name = u"Second"_s;
    m_file.write(QJsonObject{
        {u"filingRules"_s, QJsonArray{j(ruleJson), badRule, secondRule}},
        {u"bgPresets"_s, QJsonArray{customPreset().toJson(), badPreset, 3, second.toJson()}},
    });
    DefaultsStore store(m_file.path());
    testing::internal::CaptureStderr();
    Preferences prefs(store);
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(prefs.capture().filingRules().size(), 2);
    EXPECT_EQ(prefs.capture().filingRules().at(0).toJson(), j(ruleJson).toObject());
    EXPECT_EQ(prefs.capture().filingRules().at(1).toJson(), secondRule);
    EXPECT_EQ(prefs.backgrounds().savedBackgroundPresets(),
              (QList<BackgroundPresetData>{customPreset(), second}));
    EXPECT_NE(log.find("Quillo"), std::string::npos);
    EXPECT_NE(log.find("Terminal"), std::string::npos) << "the skipped rule is logged whole: " << log;

    QList<FilingRule> rules = prefs.capture().filingRules();
    rules.append(FilingRule{});
    prefs.capture().setFilingRules(rules);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(m_file.object().value(u"filingRules").toArray().size(), 3);
}

TEST_F(PreferencesTest, lastBackgroundIsRewrittenAtEveryStart)
{
    QJsonObject withExtra = customPreset().toJson();
    withExtra.insert(u"unknown"_s, 1);
    m_file.write(QJsonObject{{u"lastBg"_s, withExtra}});
    {
        DefaultsStore store(m_file.path());
        Preferences prefs(store);
        EXPECT_EQ(prefs.editor().lastBackground(), customPreset());
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(m_file.object().value(u"lastBg"), QJsonValue(customPreset().toJson()));
    }
    QJsonObject broken = customPreset().toJson();
    broken.remove(u"source"_s);
    m_file.write(QJsonObject{{u"lastBg"_s, broken}, {u"format"_s, u"TIFF"_s}});
    testing::internal::CaptureStderr();
    {
        DefaultsStore store(m_file.path());
        Preferences prefs(store);
        EXPECT_EQ(prefs.editor().lastBackground(), std::nullopt);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m_file.object().contains(u"lastBg"));
    EXPECT_EQ(m_file.object().value(u"format"), QJsonValue(u"TIFF"_s));
    EXPECT_NE(log.find("Quillo"), std::string::npos);
    EXPECT_NE(log.find("Mine"), std::string::npos) << "the discarded value is logged whole: " << log;
}

TEST_F(PreferencesTest, windowWallpaperSettingsFollowTheSettings)
{
    DefaultsStore store(m_file.path());
    Preferences prefs(store);
    EXPECT_EQ(prefs.backgrounds().windowWallpaperSettings(), WindowWallpaperSettings{});
    prefs.backgrounds().setWallpaperMode(Preferences::WallpaperMode::custom);
    prefs.backgrounds().setWallpaperColor(0x123456);
    prefs.backgrounds().setCustomWallpaper(u"/srv/wall.png"_s);
    prefs.backgrounds().setWallpaperPadding(2);
    prefs.backgrounds().setCaptureWindowShadow(false);
    const WindowWallpaperSettings settings = prefs.backgrounds().windowWallpaperSettings();
    EXPECT_EQ(settings.mode, WindowWallpaperSettings::Mode::custom);
    EXPECT_EQ(settings.wallpaperColor, 0x123456u);
    EXPECT_EQ(settings.customWallpaper, u"/srv/wall.png"_s);
    EXPECT_EQ(settings.wallpaperPadding, 2);
    EXPECT_FALSE(settings.captureWindowShadow);
    prefs.backgrounds().setWallpaperMode(Preferences::WallpaperMode::plain);
    EXPECT_EQ(prefs.backgrounds().windowWallpaperSettings().mode, WindowWallpaperSettings::Mode::plain);
}

} // namespace
