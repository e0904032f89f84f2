// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanel.h"
#include "BackgroundTestSupport.h"
#include "annotation/EditorDocument.h"
#include "backgrounds/AlignmentSwatch.h"
#include "backgrounds/BackgroundImageTile.h"
#include "backgrounds/BackgroundPanelAlignment.h"
#include "backgrounds/BackgroundPanelDevice.h"
#include "backgrounds/BackgroundPanelPresets.h"
#include "backgrounds/BackgroundPanelSliders.h"
#include "backgrounds/BackgroundPanelSource.h"
#include "backgrounds/BackgroundPanelSwitches.h"
#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/BackgroundSlider.h"
#include "backgrounds/Composer.h"
#include "backgrounds/FlowChip.h"
#include "backgrounds/FlowChips.h"
#include "backgrounds/GradientSwatch.h"
#include "backgrounds/ImageFileChooser.h"
#include "backgrounds/PanelLabel.h"
#include "backgrounds/ProportionPicker.h"
#include "backgrounds/TrimCache.h"
#include "core/BackgroundPreferences.h"
#include "core/DefaultsStore.h"
#include "core/MeshGradientPreset.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"
#include "ui/ColorWell.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/HToggle.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quillo {
namespace {

using Source = BackgroundPresetData::Source;
using ImageKind = BackgroundPresetData::ImageKind;

// Answers the open dialog at once with a prepared path, or as a cancel.
class FakeImageFileChooser final : public ImageFileChooser
{
public:
    std::optional<QString> chooseImage(QWidget *) override
    {
        ++asked;
        return answer;
    }
    std::optional<QString> answer;
    int asked = 0;
};

// The user's drag of one slider: press, moves, release, as HSlider reports them.
void drag(HSlider &slider, const QList<double> &values)
{
    QSlider *track = slider.slider();
    track->setSliderDown(true);
    for (const double value : values) {
        const double span = slider.maximum() - slider.minimum();
        track->setValue(int(std::lround((value - slider.minimum()) / span * track->maximum())));
    }
    track->setSliderDown(false);
}

class BackgroundPanelTest : public ::testing::Test
{
protected:
    BackgroundPanelTest()
        : m_capture(CaptureResult::create(test::filled({120, 80}, Qt::red), 1, CaptureResult::Kind::area))
    {
    }

    // A panel over a new document whose recipe is recipe, as if the editor had just opened it.
    BackgroundPanel &open(const BackgroundPresetData &recipe = {})
    {
        m_panel.reset();
        m_document = std::make_unique<EditorDocument>(*m_capture, EditorSettings{});
        EditorState state = m_document->state();
        state.background = recipe;
        m_document->setState(state);
        m_panel =
            std::make_unique<BackgroundPanel>(*m_document, m_prefs, m_pictures, m_trims, m_chooser, m_toasts);
        m_panel->resize(BackgroundPanel::panelWidth, 900);
        return *m_panel;
    }

    const BackgroundPresetData &recipe() const { return m_document->state().background; }
    int steps() const { return m_document->undoStack()->count(); }
    QString lastStep() const { return m_document->undoStack()->undoText(); }
    HSlider &slider(int row) { return *m_panel->sliders()->sliders().at(row); }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    BackgroundPreferences m_prefs{m_store};
    ManualScheduler m_clock;
    ToastCenter m_toasts{m_clock};
    FakeImageFileChooser m_chooser;
    // The desktop picture when there is no wallpaper snapshot; none unless a test sets one.
    std::optional<QString> m_desktopPicture;
    BackgroundRenderer m_pictures{nullptr, [this](std::optional<quint32>) { return m_desktopPicture; }};
    TrimCache m_trims;
    std::shared_ptr<CaptureResult> m_capture;
    std::unique_ptr<EditorDocument> m_document;
    std::unique_ptr<BackgroundPanel> m_panel;
};

TEST_F(BackgroundPanelTest, ASliderDragIsOneUndoStep)
{
    open();
    struct Case
    {
        int row;
        QList<double> values;
        double stored;
        QString text;
        QString step;
    };
    const Case cases[] = {
        {0, {80, 120.4, 90.6}, 91, QStringLiteral("91"), QStringLiteral("Background Padding")},
        {1, {3, 20}, 20, QStringLiteral("20"), QStringLiteral("Background Corners")},
        // Fractions are stored as they come; the text shows whole percentages.
        {2, {0.5, 0.347}, 0.347, QStringLiteral("35%"), QStringLiteral("Background Shadow")},
        {3, {1, 2.6}, 3, QStringLiteral("3"), QStringLiteral("Background Inset")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        const BackgroundSlider row = BackgroundSlider::all()[c.row];
        const double before = row.value(recipe());
        const int stepsBefore = steps();
        drag(slider(c.row), c.values);
        EXPECT_EQ(steps(), stepsBefore + 1);
        EXPECT_EQ(lastStep(), c.step);
        EXPECT_NEAR(row.value(recipe()), c.stored, 0.001);
        EXPECT_EQ(m_panel->sliders()->valueTexts()[c.row]->text(), c.text);
        EXPECT_FALSE(m_document->isLiveChanging());
        m_document->undoStack()->undo();
        EXPECT_EQ(row.value(recipe()), before);
        EXPECT_EQ(m_panel->sliders()->valueTexts()[c.row]->text(), row.valueText(before));
        m_document->undoStack()->redo();
    }
}

TEST_F(BackgroundPanelTest, APointerDragAcrossTheTrackIsOneStep)
{
    BackgroundPanel &panel = open();
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QSlider *track = slider(1).slider();
    const int y = track->height() / 2;
    // The press puts the knob where it lands, the moves carry it, the release ends the one step.
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(track->width() / 4, y));
    QTest::mouseMove(track, QPoint(track->width() / 2, y));
    QTest::mouseMove(track, QPoint(track->width() * 3 / 4, y));
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(track->width() * 3 / 4, y));
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(lastStep(), QStringLiteral("Background Corners"));
    EXPECT_GT(recipe().corners, 16);
    EXPECT_EQ(recipe().corners, std::round(recipe().corners));
    m_document->undoStack()->undo();
    EXPECT_EQ(recipe().corners, 12);
}

TEST_F(BackgroundPanelTest, PaddingReleaseAlwaysRefitsOtherSlidersNever)
{
    open();
    QSignalSpy refits(m_panel.get(), &BackgroundPanel::refitRequested);
    // Out and back again: no step, but the zoom is fitted anyway.
    drag(slider(0), {120, 64});
    EXPECT_EQ(steps(), 0);
    ASSERT_EQ(refits.size(), 1);
    EXPECT_TRUE(refits[0][0].toSizeF().isEmpty());
    drag(slider(1), {20});
    drag(slider(2), {0.1});
    EXPECT_EQ(refits.size(), 1);
}

TEST_F(BackgroundPanelTest, DiscreteChangesRefitFromTheCanvasBeforeTheChange)
{
    open();
    QSignalSpy refits(m_panel.get(), &BackgroundPanel::refitRequested);
    const QSizeF before = m_panel->recipeEditor().canvasSize();
    EXPECT_EQ(before, QSizeF(120 + 2 * 64, 80 + 2 * 64));
    m_panel->aspect()->pickAspect(AspectPreset::square);
    ASSERT_EQ(refits.size(), 1);
    EXPECT_EQ(refits[0][0].toSizeF(), before);
    EXPECT_NE(m_panel->recipeEditor().canvasSize(), before);
    // Nothing changed: no step, yet the request is made (it finds the same size).
    m_panel->aspect()->pickAspect(AspectPreset::square);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(refits.size(), 2);
}

TEST_F(BackgroundPanelTest, APanelWithItsBackgroundOnHasNoNestedEffect)
{
    BackgroundPanel &panel = open();
    panel.show();
    EXPECT_EQ(panel.sections()->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(panel.sectionsOpacity(), 1.0);
}

TEST_F(BackgroundPanelTest, WithoutABackgroundOnlyTheHeaderSwitchResponds)
{
    BackgroundPresetData off;
    off.enabled = false;
    BackgroundPanel &panel = open(off);
    panel.show();
    EXPECT_FALSE(panel.sections()->isEnabled());
    EXPECT_DOUBLE_EQ(panel.sectionsOpacity(), BackgroundPanel::disabledOpacity);
    EXPECT_TRUE(panel.enabledSwitch()->isEnabled());
    EXPECT_FALSE(panel.enabledSwitch()->isChecked());
    // A click on a gradient reaches nothing.
    QTest::mouseClick(panel.source()->gradientSwatches()[7], Qt::LeftButton);
    EXPECT_EQ(steps(), 0);

    QTest::mouseClick(panel.enabledSwitch(), Qt::LeftButton);
    EXPECT_TRUE(recipe().enabled);
    EXPECT_EQ(lastStep(), QStringLiteral("Background"));
    EXPECT_TRUE(panel.sections()->isEnabled());
    ASSERT_EVENTUALLY_EQ(panel.sectionsOpacity(), 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return panel.sections()->graphicsEffect() == nullptr; }))
        << "undimmed sections carry no effect the editor's own fade would nest";
    QTest::mouseClick(panel.source()->gradientSwatches()[7], Qt::LeftButton);
    EXPECT_EQ(recipe().gradientIndex, 7);

    m_document->undoStack()->undo();
    m_document->undoStack()->undo();
    EXPECT_FALSE(panel.sections()->isEnabled());
    EXPECT_FALSE(panel.enabledSwitch()->isChecked());
}

TEST_F(BackgroundPanelTest, EachSourceKeepsItsLastChoice)
{
    const QString picture = m_dir.filePath(QStringLiteral("beach.png"));
    ASSERT_TRUE(test::filled({40, 20}, Qt::blue).save(picture));
    BackgroundPanel &panel = open();
    BackgroundPanelSource &source = *panel.source();
    const auto pickSource = [&](Source s) {
        QTest::mouseClick(panel.sourcePicker()->segments()[int(s)], Qt::LeftButton);
    };

    QTest::mouseClick(source.gradientSwatches()[5], Qt::LeftButton);
    pickSource(Source::color);
    EXPECT_EQ(lastStep(), QStringLiteral("Background Source"));
    QTest::mouseClick(source.colorSwatches()[3], Qt::LeftButton);
    pickSource(Source::image);
    m_chooser.answer = picture;
    QTest::mouseClick(source.imageTiles()[2], Qt::LeftButton); // Custom without a picture: asks for one
    EXPECT_EQ(m_chooser.asked, 1);
    QTest::mouseClick(source.imageTiles()[1], Qt::LeftButton); // Blurred wallpaper
    pickSource(Source::none);

    pickSource(Source::gradient);
    EXPECT_TRUE(source.page(Source::gradient)->isVisibleTo(&panel));
    EXPECT_FALSE(source.page(Source::color)->isVisibleTo(&panel));
    EXPECT_EQ(recipe().gradientIndex, 5);
    EXPECT_FALSE(recipe().matchBackground);
    EXPECT_TRUE(source.gradientSwatches()[5]->isSelected());
    pickSource(Source::color);
    EXPECT_EQ(recipe().colorHex, 0x22C55Eu);
    EXPECT_TRUE(source.colorSwatches()[3]->isSelected());
    EXPECT_EQ(source.hexField()->text(), QStringLiteral("#22C55E"));
    pickSource(Source::image);
    EXPECT_EQ(recipe().imageKind, ImageKind::wallpaper);
    EXPECT_TRUE(recipe().wallpaperBlur);
    EXPECT_EQ(recipe().customImagePath, picture);
    EXPECT_TRUE(source.imageTiles()[1]->isSelected());
    // Custom now has its picture: chosen without the dialog, keeping the blur.
    QTest::mouseClick(source.imageTiles()[2], Qt::LeftButton);
    EXPECT_EQ(m_chooser.asked, 1);
    EXPECT_EQ(recipe().imageKind, ImageKind::custom);
    EXPECT_TRUE(recipe().wallpaperBlur);
    EXPECT_TRUE(source.imageTiles()[2]->hasPicture());

    // Picking the segment already shown is no step.
    const int before = steps();
    pickSource(Source::image);
    EXPECT_EQ(steps(), before);
}

TEST_F(BackgroundPanelTest, ChosenPicturesAreCheckedBeforeTheyAreUsed)
{
    const QString good = m_dir.filePath(QStringLiteral("good.png"));
    ASSERT_TRUE(test::filled({40, 20}, Qt::blue).save(good));
    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    BackgroundPanel &panel = open();
    struct Case
    {
        const char *name;
        std::optional<QString> answer;
        bool applied;
        bool toast;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false, false},
        {"unreadable", text, false, true},
        {"a picture", good, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_toasts.show(QString());
        m_chooser.answer = c.answer;
        const int before = steps();
        panel.source()->chooseImage();
        EXPECT_EQ(steps(), before + (c.applied ? 1 : 0));
        EXPECT_EQ(m_toasts.message().value_or(QString()).isEmpty(), !c.toast);
    }
    EXPECT_EQ(recipe().source, Source::image);
    EXPECT_EQ(recipe().imageKind, ImageKind::custom);
    EXPECT_EQ(recipe().customImagePath, good);
    EXPECT_EQ(lastStep(), QStringLiteral("Background Image"));
}

TEST_F(BackgroundPanelTest, HexField)
{
    BackgroundPresetData color;
    color.source = Source::color;
    color.colorHex = 0x3B82F6;
    BackgroundPanel &panel = open(color);
    QLineEdit &field = *panel.source()->hexField();
    EXPECT_EQ(field.text(), QStringLiteral("#3B82F6"));
    struct Case
    {
        const char *name;
        QString typed;
        quint32 stored;
        QString shown; // the text after Return
        int steps;
    };
    const Case cases[] = {
        {"spaces and a number sign", QStringLiteral("  #ef4444\t"), 0xEF4444, QStringLiteral("#EF4444"), 1},
        {"not a colour stays for correcting", QStringLiteral("#EF44"), 0xEF4444, QStringLiteral("#EF44"), 1},
        {"the same colour in another form", QStringLiteral("ef4444"), 0xEF4444, QStringLiteral("ef4444"), 1},
        {"another colour", QStringLiteral("8b5cf6"), 0x8B5CF6, QStringLiteral("#8B5CF6"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field.setText(c.typed);
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(recipe().colorHex, c.stored);
        EXPECT_EQ(field.text(), c.shown);
        EXPECT_EQ(steps(), c.steps);
    }
    // Undo moves the swatch ring and the text back.
    m_document->undoStack()->undo();
    EXPECT_EQ(field.text(), QStringLiteral("#EF4444"));
    EXPECT_TRUE(panel.source()->colorSwatches()[0]->isSelected());
}

// Typed as a user types: the field keeps the keyboard after Return, so what is typed next either replaces
// the colour just applied or finishes text that was not yet a colour.
TEST_F(BackgroundPanelTest, TheColourTypedAfterReturnReplacesTheOneApplied)
{
    struct Case
    {
        const char *name;
        QString first;
        QString second;
        quint32 stored;
        QString shown;
    };
    const Case cases[] = {
        {"an applied colour is replaced", QStringLiteral("#ef4444"), QStringLiteral("8b5cf6"), 0x8B5CF6,
         QStringLiteral("#8B5CF6")},
        {"text that is no colour is finished", QStringLiteral("#ef44"), QStringLiteral("44"), 0xEF4444,
         QStringLiteral("#EF4444")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData color;
        color.source = Source::color;
        color.colorHex = 0x3B82F6;
        BackgroundPanel &panel = open(color);
        panel.show();
        QLineEdit &hex = *panel.source()->hexField();
        hex.setFocus();
        hex.selectAll();
        QTest::keyClicks(&hex, c.first);
        QTest::keyClick(&hex, Qt::Key_Return);
        QTest::keyClicks(&hex, c.second);
        QTest::keyClick(&hex, Qt::Key_Return);
        EXPECT_EQ(recipe().colorHex, c.stored);
        EXPECT_EQ(hex.text(), c.shown);
    }
}

TEST_F(BackgroundPanelTest, HalfTypedTextIsGoneWhenThePanelShowsAgain)
{
    BackgroundPresetData color;
    color.source = Source::color;
    color.colorHex = 0x3B82F6;
    BackgroundPanel &panel = open(color);
    panel.show();
    QLineEdit &hex = *panel.source()->hexField();
    hex.setFocus();
    hex.selectAll();
    QTest::keyClicks(&hex, QStringLiteral("#12"));
    BackgroundPanelPresets &presets = *panel.presets();
    presets.toggleNaming();
    QTest::keyClicks(presets.nameField(), QStringLiteral("Half"));

    panel.hide();
    panel.show();
    EXPECT_EQ(hex.text(), QStringLiteral("#3B82F6"));
    EXPECT_FALSE(presets.isNaming());
    EXPECT_FALSE(presets.nameField()->isVisibleTo(&panel));
    EXPECT_TRUE(presets.nameField()->text().isEmpty());
    EXPECT_EQ(steps(), 0) << "nothing typed was stored";
}

TEST_F(BackgroundPanelTest, AWheelOverAnUnfocusedSliderScrollsThePanel)
{
    BackgroundPanel &panel = open();
    panel.resize(BackgroundPanel::panelWidth, 300);
    panel.show();
    QScrollBar *bar = panel.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel is taller than its window";
    const auto turnWheel = [](QSlider *track) {
        const QPointF at(track->width() / 2.0, track->height() / 2.0);
        QWheelEvent wheel(at, track->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(track, &wheel);
    };
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        HSlider &target = slider(row);
        const double before = target.value();
        const int scrolled = bar->value();
        turnWheel(target.slider());
        EXPECT_EQ(target.value(), before);
        EXPECT_EQ(steps(), 0) << "no undo step";
        EXPECT_GT(bar->value(), scrolled) << "the panel scrolled down";
        bar->setValue(0);
    }

    // A slider the user focused takes the wheel: one notch, one step.
    HSlider &padding = slider(0);
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    padding.slider()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(padding.slider()->hasFocus());
    const double before = padding.value();
    turnWheel(padding.slider());
    EXPECT_NE(padding.value(), before);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(lastStep(), QStringLiteral("Background Padding"));
}

TEST_F(BackgroundPanelTest, MatchingMarksTheMatchedGradientAndTurningItOnShowsAGradient)
{
    BackgroundPresetData color;
    color.source = Source::color;
    color.matchBackground = false;
    BackgroundPanel &panel = open(color);
    panel.switches()->setSwitch(0, true);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(lastStep(), QStringLiteral("Match background to screenshot"));
    EXPECT_EQ(recipe().source, Source::gradient);
    const int matched = m_trims.matchedGradient(*m_document);
    ASSERT_NE(matched, recipe().gradientIndex);
    EXPECT_TRUE(panel.source()->gradientSwatches()[matched]->isSelected());
    EXPECT_FALSE(panel.source()->gradientSwatches()[recipe().gradientIndex]->isSelected());
    m_document->undoStack()->undo();
    EXPECT_EQ(recipe().source, Source::color);
    EXPECT_FALSE(panel.switches()->switches()[0]->isChecked());
    // Turning it off leaves the source alone.
    panel.switches()->setSwitch(0, true);
    panel.sourcePicker()->setSelection(int(Source::image));
    panel.switches()->setSwitch(0, false);
    EXPECT_EQ(recipe().source, Source::gradient);
    EXPECT_FALSE(recipe().matchBackground);
}

TEST_F(BackgroundPanelTest, SwitchesAlignmentAspectAndDevice)
{
    BackgroundPanel &panel = open();
    struct Case
    {
        const char *step;
        std::function<void()> act;
        std::function<bool(const BackgroundPresetData &)> holds;
    };
    const Case cases[] = {
        {"Auto Balance", [&] { panel.switches()->setSwitch(1, true); },
         [](auto &r) { return r.autoBalance; }},
        {"Screenshot shadow", [&] { panel.switches()->setSwitch(2, false); },
         [](auto &r) { return !r.shotShadow; }},
        {"Round corners", [&] { panel.switches()->setSwitch(3, false); },
         [](auto &r) { return !r.shotRound; }},
        {"Alignment", [&] { QTest::mouseClick(panel.alignment()->cells()[6], Qt::LeftButton); },
         [](auto &r) { return r.alignment == 6; }},
        {"Aspect", [&] { QTest::mouseClick(panel.aspect()->chips()->chips()[3], Qt::LeftButton); },
         [](auto &r) { return r.aspect == AspectPreset::sixteenNine; }},
        {"Device Frame", [&] { panel.device()->pickDevice(DeviceFrame::automatic); },
         [](auto &r) { return r.device == DeviceFrame::automatic; }},
        // None stores no device at all, like a recipe that never had one.
        {"Device Frame", [&] { panel.device()->pickDevice(DeviceFrame::none); },
         [](auto &r) { return !r.device.has_value(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        const int before = steps();
        c.act();
        EXPECT_TRUE(c.holds(recipe()));
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(lastStep(), QString::fromUtf8(c.step));
        // The same choice again changes nothing.
        c.act();
        EXPECT_EQ(steps(), before + 1);
    }
    EXPECT_TRUE(panel.alignment()->cells()[6]->isSelected());
    EXPECT_TRUE(panel.aspect()->chips()->chips()[3]->isSelected());
    EXPECT_TRUE(panel.device()->chips()->chips()[0]->isSelected()); // None
    m_document->undoStack()->undo();
    EXPECT_TRUE(panel.device()->chips()->chips()[1]->isSelected()); // Auto
    // 120 x 80 resolves to a laptop.
    EXPECT_EQ(panel.device()->resolvedName(), QStringLiteral("MacBook"));
}

TEST_F(BackgroundPanelTest, AlignmentOutsideTheGridMarksNoCell)
{
    BackgroundPresetData odd;
    odd.alignment = 12;
    BackgroundPanel &panel = open(odd);
    for (const AlignmentSwatch *cell : panel.alignment()->cells())
        EXPECT_FALSE(cell->isSelected());
    panel.alignment()->pickAlignment(0);
    EXPECT_EQ(recipe().alignment, 0);
}

TEST_F(BackgroundPanelTest, PresetsSaveApplyReplaceAndReset)
{
    BackgroundPanel &panel = open();
    BackgroundPanelPresets &presets = *panel.presets();
    EXPECT_FALSE(presets.chips()->isVisibleTo(&panel));

    // Blank names do nothing; the text stays as typed.
    presets.toggleNaming();
    presets.nameField()->setText(QStringLiteral(" \t "));
    presets.savePreset();
    EXPECT_TRUE(m_prefs.savedBackgroundPresets().isEmpty());
    EXPECT_TRUE(presets.isNaming());

    const auto save = [&](const QString &name) {
        if (!presets.isNaming())
            presets.toggleNaming();
        presets.nameField()->setText(name);
        QTest::keyClick(presets.nameField(), Qt::Key_Return);
    };
    drag(slider(0), {100});
    save(QStringLiteral("  Wide  "));
    EXPECT_EQ(lastStep(), QStringLiteral("Name Preset"));
    EXPECT_EQ(recipe().name, QStringLiteral("Wide"));
    EXPECT_FALSE(presets.isNaming());
    EXPECT_TRUE(presets.nameField()->text().isEmpty());
    EXPECT_EQ(m_toasts.message(), QStringLiteral("Preset saved"));
    panel.source()->pickGradient(9);
    save(QStringLiteral("Dusk"));
    ASSERT_EQ(presets.chips()->chips().size(), 2);
    EXPECT_TRUE(presets.chips()->chips()[1]->isSelected());

    // Saving a name again replaces that preset and moves it to the end.
    panel.source()->pickGradient(0);
    save(QStringLiteral("Wide"));
    const QList<BackgroundPresetData> stored = m_prefs.savedBackgroundPresets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].name, QStringLiteral("Dusk"));
    EXPECT_EQ(stored[1].name, QStringLiteral("Wide"));
    EXPECT_EQ(stored[1].gradientIndex, 0);
    EXPECT_EQ(stored[1].padding, 100);

    // Applying replaces the whole recipe as one step, also when its chip is the selected one.
    drag(slider(0), {10});
    QTest::mouseClick(presets.chips()->chips()[1], Qt::LeftButton);
    EXPECT_EQ(lastStep(), QStringLiteral("Apply Preset"));
    EXPECT_EQ(recipe(), stored[1]);
    QTest::mouseClick(presets.chips()->chips()[0], Qt::LeftButton);
    EXPECT_EQ(recipe().gradientIndex, 9);
    EXPECT_TRUE(presets.chips()->chips()[0]->isSelected());

    // Reset keeps the saved list; a second reset changes nothing.
    presets.resetBackground();
    EXPECT_EQ(lastStep(), QStringLiteral("Reset Background"));
    EXPECT_EQ(recipe(), BackgroundPresetData{});
    const int before = steps();
    presets.resetBackground();
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(m_prefs.savedBackgroundPresets().size(), 2);
    for (const FlowChip *chip : presets.chips()->chips())
        EXPECT_FALSE(chip->isSelected());

    // A name that matches no saved preset does nothing.
    presets.applyPreset(QStringLiteral("no such preset"));
    EXPECT_EQ(steps(), before);
}

TEST_F(BackgroundPanelTest, AStoredPresetThatIsOffTurnsTheBackgroundOn)
{
    BackgroundPresetData off;
    off.name = QStringLiteral("Quiet");
    off.enabled = false;
    off.source = Source::none;
    m_prefs.setSavedBackgroundPresets({off});
    BackgroundPanel &panel = open();
    panel.presets()->applyPreset(QStringLiteral("Quiet"));
    EXPECT_TRUE(recipe().enabled);
    EXPECT_EQ(recipe().source, Source::none);
}

TEST_F(BackgroundPanelTest, AnotherWindowsSaveShowsAtOnce)
{
    BackgroundPanel &panel = open();
    BackgroundPresetData other;
    other.name = QStringLiteral("From elsewhere");
    m_prefs.setSavedBackgroundPresets({other});
    ASSERT_EQ(panel.presets()->chips()->chips().size(), 1);
    EXPECT_EQ(panel.presets()->chips()->chips()[0]->text(), QStringLiteral("From elsewhere"));
}

TEST(BackgroundPresetStoreTest, ABadRecordIsSkippedAndTheOthersSurviveTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    BackgroundPresetData kept;
    kept.name = QStringLiteral("Kept");
    QJsonArray list{kept.toJson(), QJsonObject{{QStringLiteral("name"), 5}}};
    {
        DefaultsStore store(path);
        store.setValue(u"bgPresets", list);
    }
    DefaultsStore store(path);
    BackgroundPreferences prefs(store);
    ASSERT_EQ(prefs.savedBackgroundPresets().size(), 1);
    QList<BackgroundPresetData> presets = prefs.savedBackgroundPresets();
    BackgroundPresetData added;
    added.name = QStringLiteral("Added");
    presets.append(added);
    prefs.setSavedBackgroundPresets(presets);
    const QList<BackgroundPresetData> read =
        BackgroundPresetData::fromJsonList(store.jsonValue(u"bgPresets"));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, QStringLiteral("Kept"));
    EXPECT_EQ(read[1].name, QStringLiteral("Added"));
}

TEST_F(BackgroundPanelTest, ValuesFromSettingsAndPresetsAreKeptAsStoredAndBoundedOnlyWhenDrawn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        double padding, corners, shadow, inset;
        QStringList texts;
    };
    const Case cases[] = {
        {"in range", 12.7, 5, 0.2, 1, {"12", "5", "20%", "1"}},
        {"beyond the sliders", 250, 40, 1.5, 9, {"250", "40", "150%", "9"}},
        {"not numbers", nan, nan, nan, nan, {"–", "–", "–", "–"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData stored;
        stored.name = QStringLiteral("Edited");
        stored.enabled = true;
        stored.padding = c.padding;
        stored.corners = c.corners;
        stored.shadow = c.shadow;
        stored.inset = c.inset;
        const auto expectKept = [&] {
            const BackgroundPresetData &now = recipe();
            for (const auto &[value, expected] : {std::pair{now.padding, c.padding},
                                                  {now.corners, c.corners},
                                                  {now.shadow, c.shadow},
                                                  {now.inset, c.inset}}) {
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(value));
                else
                    EXPECT_DOUBLE_EQ(value, expected);
            }
            QStringList shown;
            for (PanelLabel *text : m_panel->sliders()->valueTexts())
                shown << text->text();
            EXPECT_EQ(shown, c.texts);
        };
        // Brought in by the document from the settings ("lastBg"): shown as stored, no undo step.
        open(stored);
        expectKept();
        EXPECT_EQ(steps(), 0);
        // From a saved preset.
        open();
        m_prefs.setSavedBackgroundPresets({stored});
        m_panel->presets()->applyPreset(stored.name);
        expectKept();
        // Only the drawing bounds them: a padding of 250 draws 250 points on each side.
        if (std::isfinite(c.padding)) {
            const CompositionLayout drawn = BackgroundRenderer::layout(recipe(), {120, 80}, {});
            EXPECT_GE(drawn.canvas.width(), 120 + 2 * std::floor(c.padding) - 1);
        }
    }
    BackgroundPresetData huge;
    huge.padding = 1e9;
    EXPECT_LE(BackgroundRenderer::layout(huge, {120, 80}, {}).canvas.width(),
              120 + 2 * BackgroundRenderer::maxPadding + 1)
        << "a hand-edited file cannot ask for a picture of gigabytes";
}

TEST(BackgroundSliderTest, ValuesAndTexts)
{
    const QList<BackgroundSlider> rows = BackgroundSlider::all();
    struct Case
    {
        const char *name;
        int row;
        double value;
        double live;
        QString text;
    };
    const Case cases[] = {
        {"halves round away from zero", 0, 2.5, 3, QStringLiteral("2")},
        {"the text drops the fraction", 0, 12.7, 13, QStringLiteral("12")},
        {"a stored value beyond the range shows as it is", 0, 250, 250, QStringLiteral("250")},
        {"shadow keeps fractions", 2, 0.3471, 0.3471, QStringLiteral("35%")},
        {"no number", 1, std::numeric_limits<double>::quiet_NaN(), std::nan(""), QStringLiteral("–")},
        {"beyond 64 bits", 3, 1e300, 1e300, QStringLiteral("–")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BackgroundSlider &row = rows[c.row];
        if (std::isnan(c.live))
            EXPECT_TRUE(std::isnan(row.liveValue(c.value)));
        else
            EXPECT_DOUBLE_EQ(row.liveValue(c.value), c.live);
        EXPECT_EQ(row.valueText(c.value), c.text);
    }
}

TEST_F(BackgroundPanelTest, ThePanelsRecipeIsWhatTheExportDraws)
{
    BackgroundPresetData off;
    off.enabled = false;
    BackgroundPanel &panel = open(off);
    Composer composer(m_pictures, m_trims);
    const Result<QImage> plain = composer.renderImage(*m_document);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), QSize(120, 80));

    QTest::mouseClick(panel.enabledSwitch(), Qt::LeftButton);
    QTest::mouseClick(panel.source()->gradientSwatches()[3], Qt::LeftButton);
    drag(slider(0), {30});
    const Result<QImage> composed = composer.renderImage(*m_document);
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->size(), QSize(120 + 60, 80 + 60));
    // The corner shows the picked gradient, the middle the screenshot.
    const QImage gradient = m_pictures.gradientImage(3, QSizeF(180, 140)).value_or(QImage());
    ASSERT_FALSE(gradient.isNull());
    const QColor corner = composed->pixelColor(2, 2);
    const QColor expected = gradient.scaled(180, 140).pixelColor(2, 2);
    EXPECT_NEAR(corner.red(), expected.red(), 12);
    EXPECT_NEAR(corner.green(), expected.green(), 12);
    EXPECT_NEAR(corner.blue(), expected.blue(), 12);
    EXPECT_EQ(composed->pixelColor(90, 70), QColor(Qt::red));
}

TEST_F(BackgroundPanelTest, ReviewScreenshots)
{
    const QString dir = QStringLiteral(QUILLO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString picture = m_dir.filePath(QStringLiteral("custom.png"));
    QImage custom(320, 200, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&custom);
        QLinearGradient sky(0, 0, 0, 200);
        sky.setColorAt(0, QColor(255, 170, 90));
        sky.setColorAt(1, QColor(60, 80, 160));
        painter.fillRect(custom.rect(), sky);
    }
    ASSERT_TRUE(custom.save(picture));
    const QString desktop = m_dir.filePath(QStringLiteral("desktop.png"));
    ASSERT_TRUE(custom.mirrored(true, true).save(desktop));
    m_desktopPicture = desktop;
    qputenv("QUILLO_REDUCE_MOTION", "1");
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QString suffix =
            scheme == Theme::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const Source source : enumCases<Source>()) {
            BackgroundPresetData recipe;
            recipe.source = source;
            recipe.matchBackground = false;
            recipe.customImagePath = picture;
            recipe.imageKind = ImageKind::custom;
            recipe.device = DeviceFrame::automatic;
            BackgroundPanel &panel = open(recipe);
            panel.setPalette(Theme::palette());
            panel.resize(BackgroundPanel::panelWidth, 1180);
            panel.show();
            QCoreApplication::processEvents();
            const QString name =
                QStringLiteral("/background-panel-%1-%2.png").arg(enumLabel(source).toLower(), suffix);
            EXPECT_TRUE(panel.grab().save(dir + name));
        }
        {
            // Saved presets, one of them in use, with the naming row open.
            BackgroundPresetData a, b;
            a.name = QStringLiteral("Sunset");
            b.name = QStringLiteral("Team slides");
            m_prefs.setSavedBackgroundPresets({a, b});
            BackgroundPanel &panel = open(a);
            panel.presets()->toggleNaming();
            panel.setPalette(Theme::palette());
            panel.resize(BackgroundPanel::panelWidth, 1180);
            panel.show();
            QCoreApplication::processEvents();
            EXPECT_TRUE(
                panel.grab().save(dir + QStringLiteral("/background-panel-presets-%1.png").arg(suffix)));
            m_prefs.setSavedBackgroundPresets({});
        }
        BackgroundPresetData off;
        off.enabled = false;
        BackgroundPanel &panel = open(off);
        panel.setPalette(Theme::palette());
        panel.resize(BackgroundPanel::panelWidth, 1180);
        panel.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel.grab().save(dir + QStringLiteral("/background-panel-off-%1.png").arg(suffix)));
    }
    Theme::setSchemeOverride(std::nullopt);
    qunsetenv("QUILLO_REDUCE_MOTION");
}

} // namespace
} // namespace quillo
