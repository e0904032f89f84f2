// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Quick Access, Screenshots, Annotate, Recording and Advanced pages and the after-capture matrix: each
// control writes exactly its own key.
#include "capture/ExportFileNaming.h"
#include "settings/AdvancedPage.h"
#include "settings/AfterCaptureMatrix.h"
#include "settings/AnnotatePage.h"
#include "settings/QuickAccessPage.h"
#include "settings/RecordingPage.h"
#include "settings/RedactCategoriesRow.h"
#include "settings/ScreenshotsPage.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/ShortcutsPage.h"
#include "settings/SubsystemGate.h"
#include "settings/ToggleRow.h"
#include "settings/TranslateTargetRow.h"
#include "ui/ColorWell.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/HToggle.h"
#include "ui/StyledButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <functional>

using namespace quillo;
using namespace quillo::test;

namespace {

// One user action on a row's control.
struct Edit
{
    enum class Kind { toggle, popup, segment, slider };
    Kind kind;
    QString choice; // popup item or segment label
    int position = 0;
};

struct RowCase
{
    const char *group;
    const char *label;
    Edit edit;
    const char *key;
    QJsonValue stored;
};

Edit flip()
{
    return {Edit::Kind::toggle, {}, 0};
}
Edit pick(const char *choice)
{
    return {Edit::Kind::popup, QString::fromUtf8(choice), 0};
}
Edit segment(const char *choice)
{
    return {Edit::Kind::segment, QString::fromUtf8(choice), 0};
}
Edit slide(int position)
{
    return {Edit::Kind::slider, {}, position};
}

class SettingsPagesTest : public SettingsFixture
{
protected:
    static SettingsRow *row(QWidget *page, const QString &group, const QString &label)
    {
        for (SettingsGroup *card : page->findChildren<SettingsGroup *>()) {
            if (!card->titleText() || card->titleText()->text() != group)
                continue;
            for (QWidget *candidate : card->rows()) {
                auto *settingsRow = qobject_cast<SettingsRow *>(candidate);
                if (settingsRow && settingsRow->label() == label)
                    return settingsRow;
            }
        }
        ADD_FAILURE() << "no row " << label.toStdString() << " in " << group.toStdString();
        return nullptr;
    }

    static void apply(SettingsRow *target, const Edit &edit)
    {
        QWidget *control = target->control();
        switch (edit.kind) {
        case Edit::Kind::toggle:
            static_cast<ToggleRow *>(target)->toggle()->click();
            return;
        case Edit::Kind::popup: {
            auto *popup = qobject_cast<HPopup *>(control);
            ASSERT_NE(popup, nullptr);
            const int index = popup->findText(edit.choice);
            ASSERT_GE(index, 0) << edit.choice.toStdString();
            popup->setCurrentIndex(index);
            emit popup->activated(index);
            return;
        }
        case Edit::Kind::segment: {
            auto *segmented = qobject_cast<HSegmented *>(control);
            ASSERT_NE(segmented, nullptr);
            for (QAbstractButton *button : segmented->segments()) {
                if (button->text() == edit.choice || button->accessibleName() == edit.choice) {
                    button->click();
                    return;
                }
            }
            FAIL() << "no segment " << edit.choice.toStdString();
        }
        case Edit::Kind::slider: {
            auto *slider = qobject_cast<HSlider *>(control);
            ASSERT_NE(slider, nullptr);
            slider->slider()->setValue(edit.position);
            return;
        }
        }
    }

    // Each case, on a fresh page over the stored settings: the one key changes, to the stored value.
    void checkRows(const std::function<QWidget *()> &makePage, std::initializer_list<RowCase> cases)
    {
        for (const RowCase &c : cases) {
            SCOPED_TRACE(std::string(c.group) + " / " + c.label);
            std::unique_ptr<QWidget> page(makePage());
            SettingsRow *target = row(page.get(), QString::fromUtf8(c.group), QString::fromUtf8(c.label));
            ASSERT_NE(target, nullptr);
            const QJsonObject before = file();
            apply(target, c.edit);
            const QJsonObject after = file();
            EXPECT_EQ(changedKeys(before, after), QStringList{QString::fromLatin1(c.key)});
            EXPECT_EQ(after.value(QString::fromLatin1(c.key)), c.stored);
        }
    }
};

TEST_F(SettingsPagesTest, QuickAccessRowsWriteTheirKeys)
{
    checkRows([this] { return new QuickAccessPage(context()); },
              {
                  {"Overlay", "Position on screen", pick("Top right"), "qaPos", "Top right"},
                  {"Overlay", "Move to the active display", flip(), "qaMulti", false},
                  {"Overlay", "Overlay size", slide(2), "qaSize", 2},
                  {"Overlay", "Overlay size", slide(0), "qaSize", 0},
                  {"Auto-close", "Close automatically", flip(), "qaAuto", false},
                  {"Auto-close", "Action on close", pick("Save & copy"), "qaAction", "Save & copy"},
                  {"Auto-close", "After", pick("30 seconds"), "qaInterval", "30 seconds"},
                  {"Behavior", "Close after dragging out", flip(), "qaDrag", false},
                  {"Behavior", "Save button", pick("Keep overlay"), "qaSave", "Keep overlay"},
              });
}

TEST_F(SettingsPagesTest, QuickAccessDependentRowsFollowAutoCloseAndKeepTheirChoices)
{
    QuickAccessPage page(context());
    SettingsRow *action = row(&page, QStringLiteral("Auto-close"), QStringLiteral("Action on close"));
    SettingsRow *after = row(&page, QStringLiteral("Auto-close"), QStringLiteral("After"));
    auto *closes = static_cast<ToggleRow *>(
        row(&page, QStringLiteral("Auto-close"), QStringLiteral("Close automatically")));
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(static_cast<HSlider *>(
                  row(&page, QStringLiteral("Overlay"), QStringLiteral("Overlay size"))->control())
                  ->value(),
              1.0)
        << "Medium by default";

    closes->toggle()->click();
    for (SettingsRow *dependent : {action, after}) {
        EXPECT_TRUE(dependent->isDependent());
        EXPECT_FALSE(dependent->isEnabled());
    }
    EXPECT_EQ(static_cast<HPopup *>(action->control())->currentText(), QStringLiteral("Save"));
    closes->toggle()->click();
    EXPECT_TRUE(after->isEnabled());
    EXPECT_EQ(static_cast<HPopup *>(after->control())->currentText(), QStringLiteral("5 seconds"));
}

TEST_F(SettingsPagesTest, RecordingRowsWriteTheirKeys)
{
    checkRows([this] { return new RecordingPage(context()); },
              {
                  {"Video", "Format", pick("MP4 (HEVC)"), "recFormat", "MP4 (HEVC)"},
                  {"Video", "Frame rate", segment("24 fps"), "recFPS", 24},
                  {"Video", "Countdown before recording", flip(), "recCountdown", false},
                  {"Pointer & audio", "Show cursor", flip(), "recCursor", false},
                  {"Pointer & audio", "Highlight clicks", flip(), "recClicks", false},
                  {"Pointer & audio", "Record system audio", flip(), "recAudio", true},
                  {"Pointer & audio", "Record microphone", flip(), "recMic", true},
                  {"Effects", "Auto-zoom on clicks", flip(), "recZoom", true},
                  {"Effects", "Webcam bubble", flip(), "recWebcam", true},
                  {"Effects", "Show keystrokes", flip(), "recKeys", true},
                  {"GIF", "Frame rate", segment("30"), "gifFPS", 30},
                  {"GIF", "Maximum width", pick("1600 px"), "gifWidth", 1600},
              });
}

TEST_F(SettingsPagesTest, RecordingDefaultsShowAndRecorderMessagesBecomeToasts)
{
    shell.fakeShortcuts.rows = {{}, {}, {}};
    RecordingPage page(context());
    EXPECT_EQ(static_cast<HSegmented *>(
                  row(&page, QStringLiteral("Video"), QStringLiteral("Frame rate"))->control())
                  ->selection(),
              QVariant::fromValue(qint64(60)));
    EXPECT_EQ(
        static_cast<HSegmented *>(row(&page, QStringLiteral("GIF"), QStringLiteral("Frame rate"))->control())
            ->selection(),
        QVariant::fromValue(qint64(15)));
    EXPECT_EQ(
        static_cast<HPopup *>(row(&page, QStringLiteral("GIF"), QStringLiteral("Maximum width"))->control())
            ->currentText(),
        QStringLiteral("960 px"));
    // The fake recorder reports its own name as its message.
    auto *recorder = qobject_cast<QAbstractButton *>(
        row(&page, QStringLiteral("Controls"), QStringLiteral("Pause / Resume"))->control());
    ASSERT_NE(recorder, nullptr);
    recorder->click();
    EXPECT_EQ(toast.message(), std::optional(QStringLiteral("pauseRecording")));
}

TEST_F(SettingsPagesTest, AnnotateRowsWriteTheirKeys)
{
    checkRows([this] { return new AnnotatePage(context()); },
              {
                  {"Defaults", "Default stroke", segment("L"), "defStroke", "L"},
                  {"Defaults", "Default arrow style", pick("Double-headed"), "defArrow", "Double-headed"},
                  {"Defaults", "Remember last tool", flip(), "rememberTool", false},
                  {"Tools", "Arrows point from the start", flip(), "arrowInv", true},
                  {"Tools", "Smooth pencil strokes", flip(), "smooth", false},
                  {"Tools", "Draw shadow under objects", flip(), "objShadow", false},
                  {"Tools", "Remember Background panel state", flip(), "bgRemember", false},
                  {"Canvas", "Expand canvas when drawing past the edge", flip(), "autoExpand", false},
                  {"Canvas", "Show color names", flip(), "colorNames", true},
                  {"Window", "Keep editor on top", flip(), "onTop", true},
              });
}

TEST_F(SettingsPagesTest, DefaultInkAndFavoritesEditTheirLists)
{
    AnnotatePage page(context());
    const auto addButton = [&page] {
        StyledButton *found = nullptr;
        for (StyledButton *button : page.findChildren<StyledButton *>()) {
            if (button->accessibleName() == QStringLiteral("Save the default ink"))
                found = button;
        }
        return found;
    };
    const auto swatch = [&page](const QString &name) { return find<ColorWell>(&page, name); };
    EXPECT_TRUE(swatch(QStringLiteral("Vermilion"))->isSelected());
    EXPECT_EQ(addButton(), nullptr) << "the default ink is already a favourite";

    swatch(QStringLiteral("Lime"))->click();
    EXPECT_EQ(file().value(u"defInk"), 0x7ED321);
    EXPECT_FALSE(swatch(QStringLiteral("Vermilion"))->isSelected());
    ASSERT_NE(addButton(), nullptr);
    addButton()->click();
    EXPECT_EQ(prefs->editor().favoriteInks(), (QList<quint32>{0xFF4A1C, 0xFFB020, 0x2F9BFF, 0x7ED321}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(addButton(), nullptr);

    // Six favourites: no more, even for an ink that is not among them; one removed brings the button back.
    prefs->editor().setFavoriteInks({1, 2, 3, 3, 5, 6});
    swatch(QStringLiteral("Sky"))->click();
    EXPECT_EQ(addButton(), nullptr);
    QList<ColorWell *> threes;
    for (ColorWell *well : page.findChildren<ColorWell *>()) {
        if (well->accessibleName() == QStringLiteral("Remove favorite 000003"))
            threes << well;
    }
    ASSERT_EQ(threes.size(), 2);
    threes.first()->click();
    EXPECT_EQ(prefs->editor().favoriteInks(), (QList<quint32>{1, 2, 5, 6})) << "both copies go";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(addButton(), nullptr);

    prefs->editor().setDefaultInk(0x123456);
    for (ColorWell *well : page.findChildren<ColorWell *>())
        EXPECT_FALSE(well->isSelected()) << "no palette ink is the default";
}

TEST_F(SettingsPagesTest, ScreenshotsRowsWriteTheirKeys)
{
    shell.recognition = {QStringLiteral("de")};
    shell.translation = {QStringLiteral("fr")};
    checkRows(
        [this] { return new ScreenshotsPage(context()); },
        {
            {"Output", "File format", pick("JPG"), "format", "JPG"},
            {"Output", "Scale HiDPI screenshots to 1×", flip(), "retina", true},
            {"Output", "Color profile", pick("Display P3"), "colorMgmt", "Display P3"},
            {"Output", "Add 1 px frame", flip(), "frame", true},
            {"Output", "Auto background", pick("Desktop wallpaper"), "bgAuto", "Desktop wallpaper"},
            {"Capture", "Self-timer", pick("10 seconds"), "timerInt", "10 seconds"},
            {"Capture", "Fullscreen captures", pick("Choose a screen"), "fullscreenMode", "Choose a screen"},
            {"Capture", "Show cursor", flip(), "cursor", true},
            {"Capture", "Freeze screen while selecting", flip(), "freeze", false},
            {"Capture", "Crosshair guides", pick("Hold Super to show"), "cross", "Hold ⌃ to show"},
            {"Capture", "Show magnifier", flip(), "loupe", false},
            {"Capture", "Touch controls", pick("Always"), "touch", "Always"},
            {"Capture", "Auto-scroll scrolling captures", flip(), "scrollAuto", true},
            {"Text recognition", "Language", pick("German"), "ocrLang", "de"},
            {"Text recognition", "Keep line breaks", flip(), "ocrBreaks", false},
            {"Text recognition", "Offer to open detected links", flip(), "ocrLinks", false},
            {"Text recognition", "Read QR codes and barcodes", flip(), "ocrCodes", false},
            {"Text recognition", "Translate to", pick("French"), "translateTo", "fr"},
            {"Privacy", "Redact secrets in new captures", flip(), "autoRedact", true},
            {"Privacy", "Blur faces", flip(), "redactFaces", true},
            {"Auto-filing", "Sort into folders by app", flip(), "fileByApp", true},
            {"Auto-filing", "Sort into folders by month", flip(), "fileByMonth", true},
        });
}

TEST_F(SettingsPagesTest, PopupsOfferEveryCaseInOrder)
{
    shell.recognition = {QStringLiteral("en-US"), QStringLiteral("de")};
    ScreenshotsPage page(context());
    const auto items = [&page](const char *group, const char *label) {
        auto *popup =
            static_cast<HPopup *>(row(&page, QString::fromUtf8(group), QString::fromUtf8(label))->control());
        QStringList texts;
        for (int i = 0; i < popup->count(); ++i)
            texts << popup->itemText(i);
        return texts;
    };
    EXPECT_EQ(items("Output", "File format"), (QStringList{"PNG", "JPG", "HEIC", "TIFF"}));
    EXPECT_EQ(items("Capture", "Fullscreen captures"),
              (QStringList{"Screen under pointer", "All screens, one file each", "All screens in one image",
                           "Choose a screen"}));
    EXPECT_EQ(items("Text recognition", "Language"),
              (QStringList{"Automatic", "English (United States)", "German"}));
    EXPECT_EQ(items("Text recognition", "Translate to"),
              QStringList{QStringLiteral("System (%1)")
                              .arg(TranslateTargetRow::displayName(TranslateTargetRow::defaultTarget()))})
        << "nothing but the system entry while translation offers no languages";
}

TEST_F(SettingsPagesTest, AStoredTranslationTargetThatIsNotOfferedStaysFirst)
{
    shell.translation = {QStringLiteral("de"), QStringLiteral("fr")};
    prefs->text().setTranslateTarget(QStringLiteral("xx-unknown"));
    ScreenshotsPage page(context());
    auto *popup = static_cast<HPopup *>(
        row(&page, QStringLiteral("Text recognition"), QStringLiteral("Translate to"))->control());
    ASSERT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->itemData(1).toString(), QStringLiteral("xx-unknown"));
    EXPECT_EQ(popup->currentIndex(), 1);
}

TEST_F(SettingsPagesTest, MagnifierFollowsTheCrosshairWithItsValueKept)
{
    ScreenshotsPage page(context());
    SettingsRow *magnifier = row(&page, QStringLiteral("Capture"), QStringLiteral("Show magnifier"));
    struct Step
    {
        Crosshair crosshair;
        bool usable;
    };
    for (const Step &step : {Step{Crosshair::disabled, false}, Step{Crosshair::holdControl, true},
                             Step{Crosshair::disabled, false}, Step{Crosshair::enabled, true}}) {
        SCOPED_TRACE(enumLabel(step.crosshair).toStdString());
        prefs->overlay().setCrosshair(step.crosshair);
        EXPECT_EQ(magnifier->isEnabled(), step.usable);
        EXPECT_TRUE(prefs->overlay().showMagnifier());
    }
}

TEST_F(SettingsPagesTest, RedactCheckBoxesEditTheirBitsOfTheMask)
{
    ScreenshotsPage page(context());
    auto *detect = page.findChild<RedactCategoriesRow *>();
    ASSERT_NE(detect, nullptr);
    const auto shown = [detect] {
        QList<bool> on;
        for (QCheckBox *box : detect->checkBoxes())
            on << box->isChecked();
        return on;
    };
    EXPECT_EQ(shown(), (QList<bool>{true, true, false, true, false, true})) << "default 43";
    detect->checkBoxes()[2]->click(); // Phone numbers
    EXPECT_EQ(file().value(u"redactCats"), 47);
    detect->checkBoxes()[1]->click(); // Emails
    EXPECT_EQ(file().value(u"redactCats"), 45);
    for (qint64 mask : {0, 63}) {
        prefs->text().setRedactCategories(mask);
        EXPECT_EQ(shown(), QList<bool>(6, mask == 63));
    }
    EXPECT_EQ(RedactCategoriesRow::applied(5, 2, false), 5)
        << "clearing a bit that is not set changes nothing";
}

TEST_F(SettingsPagesTest, AdvancedRowsWriteTheirKeys)
{
    checkRows([this] { return new AdvancedPage(context()); },
              {
                  {"File names", "Ask for a name after capture", flip(), "askName", true},
                  {"File names", "Add @2x suffix on HiDPI", flip(), "suffix", true},
                  {"Clipboard", "Copy as", pick("Image only"), "clipMode", "Image only"},
                  {"Pinned screenshots", "Rounded corners", flip(), "pinRound", false},
                  {"Pinned screenshots", "Shadow", flip(), "pinShadow", false},
                  {"Pinned screenshots", "Border", flip(), "pinBorder", true},
                  {"History", "Keep captures for", slide(0), "history", 0},
                  {"History", "Keep captures for", slide(4), "history", 4},
                  {"History", "Index text for search", flip(), "historyOCR", false},
                  {"History", "Remember last All-In-One mode", flip(), "rememberAIO", false},
              });
}

TEST_F(SettingsPagesTest, PatternPreviewIsTheExportNameOfTheStoredPattern)
{
    const QDateTime date(QDate(2026, 3, 7), QTime(9, 5, 4));
    struct Case
    {
        const char *name;
        QString pattern;
        FileFormat format;
        bool suffix;
        QString preview;
    };
    const Case cases[] = {
        {"default", defaultFileNamePattern, FileFormat::png, false, "Quillo 2026-03-07 at 09.05.04.png"},
        {"heic", defaultFileNamePattern, FileFormat::heic, false, "Quillo 2026-03-07 at 09.05.04.heic"},
        {"app token", "{app} {date}", FileFormat::jpg, false, "Screen 2026-03-07.jpg"},
        {"separators", "a/b:c {time}", FileFormat::tiff, false, "a-b.c 09.05.04.tiff"},
        {"empty", "", FileFormat::png, false, "Quillo 2026-03-07 at 09.05.04.png"},
        {"no @2x without Retina", "x", FileFormat::png, true, "x.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prefs->capture().setFileNamePattern(c.pattern);
        prefs->capture().setFileFormat(c.format);
        prefs->capture().setRetinaSuffix(c.suffix);
        EXPECT_EQ(AdvancedPage::previewText(prefs->capture(), date),
                  QStringLiteral("Tokens: {date} {time} {app}. Preview: ") + c.preview);
    }
}

TEST_F(SettingsPagesTest, TypingAPatternStoresItAndTheHelpFollows)
{
    AdvancedPage page(context());
    SettingsRow *pattern = row(&page, QStringLiteral("File names"), QStringLiteral("Pattern"));
    auto *field = qobject_cast<QLineEdit *>(pattern->control());
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("shot {app}"));
    EXPECT_EQ(file().value(u"namePattern"), QStringLiteral("shot {app}"));
    EXPECT_TRUE(pattern->help().endsWith(QStringLiteral("Preview: shot Screen.png")))
        << pattern->help().toStdString();
    prefs->capture().setFileFormat(FileFormat::heic);
    EXPECT_TRUE(pattern->help().endsWith(QStringLiteral("Preview: shot Screen.heic")));
}

TEST_F(SettingsPagesTest, AdvancedButtonsActAtOnce)
{
    AdvancedPage page(context());
    for (int press = 1; press <= 2; ++press) {
        find(&page, QStringLiteral("Reset All Warnings"))->click();
        EXPECT_EQ(shell.warningResets, press);
        EXPECT_EQ(toast.message(), std::optional(QStringLiteral("Warnings reset")));
    }
    find(&page, QStringLiteral("Open History"))->click();
    EXPECT_EQ(shell.historyShown, 1);
}

TEST_F(SettingsPagesTest, MatrixCellsToggleTheirSettingsAndDashesHaveNone)
{
    AfterCaptureMatrix matrix(*prefs, shell);
    using Column = AfterCaptureMatrix::Column;
    struct Cell
    {
        int row;
        Column column;
        const char *key; // null: a dash
        bool initially;
    };
    const Cell cells[] = {
        {0, Column::screenshot, "afterQA", true},        {0, Column::recording, "recAfterQA", true},
        {1, Column::screenshot, "afterCopy", true},      {1, Column::recording, "recAfterCopy", false},
        {2, Column::screenshot, "afterSave", true},      {2, Column::recording, "recAfterSave", true},
        {3, Column::screenshot, "afterUpload", false},   {3, Column::recording, "recAfterUpload", false},
        {4, Column::screenshot, "afterAnnotate", false}, {4, Column::recording, nullptr, false},
        {5, Column::screenshot, "afterPin", false},      {5, Column::recording, nullptr, false},
        {6, Column::screenshot, nullptr, false},         {6, Column::recording, "recAfterEditor", false},
    };
    ASSERT_EQ(AfterCaptureMatrix::rowCount(), 7);
    for (const Cell &c : cells) {
        SCOPED_TRACE(std::to_string(c.row) + (c.column == Column::screenshot ? " screenshot" : " recording"));
        QAbstractButton *cell = matrix.cell(c.row, c.column);
        if (!c.key) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isChecked(), c.initially);
        const QJsonObject before = file();
        cell->click();
        const QJsonObject after = file();
        EXPECT_EQ(changedKeys(before, after), QStringList{QString::fromLatin1(c.key)});
        EXPECT_EQ(after.value(QString::fromLatin1(c.key)), !c.initially);
        EXPECT_EQ(cell->isChecked(), !c.initially);
    }
    prefs->capture().setAfterPin(false);
    EXPECT_FALSE(matrix.cell(5, Column::screenshot)->isChecked()) << "a change made elsewhere shows at once";
}

TEST_F(SettingsPagesTest, ControlsOfSubsystemsNotInTheBuildAreGreyedWithANoteUntilTheyArrive)
{
    using Subsystem = SettingsShell::Subsystem;
    using Column = AfterCaptureMatrix::Column;
    shell.fakeShortcuts.rows = {{},
                                {{QStringLiteral("recordScreen"), QStringLiteral("Record Screen")}},
                                {{QStringLiteral("askClaude"), QStringLiteral("Ask Claude")},
                                 {QStringLiteral("pinLast"), QStringLiteral("Pin Last")}}};
    struct Case
    {
        const char *name;
        Subsystem subsystem;
        std::function<QWidget *()> makePage;
        std::function<QWidget *(QWidget *)> control;
    };
    const auto rowControl = [this](const char *group, const char *label) {
        return [this, group, label](QWidget *page) -> QWidget * {
            return row(page, QString::fromUtf8(group), QString::fromUtf8(label));
        };
    };
    const auto matrixCell = [](int row, Column column) {
        return [row, column](QWidget *page) -> QWidget * {
            return static_cast<AfterCaptureMatrix *>(page)->cell(row, column);
        };
    };
    const Case cases[] = {
        {"open history", Subsystem::history, [this] { return new AdvancedPage(context()); },
         rowControl("History", "Capture History")},
        {"recording format", Subsystem::recording, [this] { return new RecordingPage(context()); },
         rowControl("Video", "Format")},
        {"upload after a screenshot", Subsystem::uploads,
         [this] { return new AfterCaptureMatrix(*prefs, shell); }, matrixCell(3, Column::screenshot)},
        {"video editor after a recording", Subsystem::videoEditor,
         [this] { return new AfterCaptureMatrix(*prefs, shell); }, matrixCell(6, Column::recording)},
        {"copy after a recording", Subsystem::recording,
         [this] { return new AfterCaptureMatrix(*prefs, shell); }, matrixCell(1, Column::recording)},
        {"record screen shortcut", Subsystem::recording, [this] { return new ShortcutsPage(context()); },
         rowControl("Recording", "Record Screen")},
        {"ask claude shortcut", Subsystem::askClaude, [this] { return new ShortcutsPage(context()); },
         rowControl("Tools", "Ask Claude")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell.service(c.subsystem).setAvailable(false);
        std::unique_ptr<QWidget> page(c.makePage());
        page->show();
        QWidget *control = c.control(page.get());
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->isEnabled());
        const QString note = SubsystemGate::noteText({c.subsystem});
        QList<SettingsText *> notes;
        for (SettingsText *text : page->findChildren<SettingsText *>()) {
            if (text->text() == note && text->isVisible())
                notes << text;
        }
        EXPECT_FALSE(notes.isEmpty()) << "a visible note says \"" << note.toStdString() << '"';

        shell.service(c.subsystem).setAvailable(true);
        EXPECT_TRUE(control->isEnabled()) << "the control comes alive with its subsystem";
        for (SettingsText *text : std::as_const(notes))
            EXPECT_FALSE(text->isVisible());
    }
}

// Where the session does not show clicks and keys of other programs, click highlights, auto-zoom and
// keystrokes are greyed out with a note; the other rows stay live.
TEST_F(SettingsPagesTest, RecordingRowsThatNeedInputAreGreyedWhereInputIsNotSeen)
{
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "input seen" : "input not seen");
        shell.inputSeen = seen;
        RecordingPage page(context());
        page.show();
        const auto enabled = [&page](const char *group, const char *label) {
            SettingsRow *target = row(&page, QString::fromUtf8(group), QString::fromUtf8(label));
            return target && target->control()->isEnabledTo(&page);
        };
        EXPECT_EQ(enabled("Pointer & audio", "Highlight clicks"), seen);
        EXPECT_EQ(enabled("Effects", "Auto-zoom on clicks"), seen);
        EXPECT_EQ(enabled("Effects", "Show keystrokes"), seen);
        EXPECT_TRUE(enabled("Pointer & audio", "Show cursor"));
        EXPECT_TRUE(enabled("Effects", "Webcam bubble"));
        bool noted = false;
        for (const QLabel *label : page.findChildren<QLabel *>())
            noted = noted || (label->isVisibleTo(&page) && label->text().contains("this session"));
        EXPECT_EQ(noted, !seen);
    }
}

TEST_F(SettingsPagesTest, OpenHistoryDoesNothingWhileHistoryIsMissing)
{
    shell.service(SettingsShell::Subsystem::history).setAvailable(false);
    AdvancedPage page(context());
    page.show();
    find(&page, QStringLiteral("Open History"))->click();
    EXPECT_EQ(shell.historyShown, 0);
    SettingsRow *remember =
        row(&page, QStringLiteral("History"), QStringLiteral("Remember last All-In-One mode"));
    ASSERT_NE(remember, nullptr);
    EXPECT_TRUE(remember->isEnabled()) << "the overlay's own setting is not history's";
    SettingsRow *retention = row(&page, QStringLiteral("History"), QStringLiteral("Keep captures for"));
    ASSERT_NE(retention, nullptr);
    EXPECT_TRUE(retention->isEnabled()) << "the store keeps and prunes captures before the window exists";
    SettingsRow *indexing = row(&page, QStringLiteral("History"), QStringLiteral("Index text for search"));
    ASSERT_NE(indexing, nullptr);
    EXPECT_TRUE(indexing->isEnabled()) << "the store indexes captures before the window exists";
}

TEST(SubsystemGateTest, NoteNamesWhatIsMissing)
{
    using Subsystem = SettingsShell::Subsystem;
    EXPECT_EQ(SubsystemGate::noteText({}), QString());
    EXPECT_EQ(SubsystemGate::noteText({Subsystem::history}),
              QStringLiteral("History is not available in this build."));
    EXPECT_EQ(SubsystemGate::noteText({Subsystem::uploads, Subsystem::recording, Subsystem::videoEditor}),
              QStringLiteral("Uploads, Recording and Video Editor are not available in this build."));
}

} // namespace
