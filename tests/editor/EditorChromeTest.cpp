// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureMimeData.h"
#include "editor/CropBar.h"
#include "editor/DragOutHandle.h"
#include "editor/EditorBottomBar.h"
#include "editor/EditorRootView.h"
#include "editor/EditorStyleCommands.h"
#include "editor/EditorToolbar.h"
#include "editor/EmojiPicker.h"
#include "editor/FakeEditorHost.h"
#include "editor/InkPopover.h"
#include "editor/LensMenu.h"
#include "editor/SaveMenuButton.h"
#include "editor/StickerButton.h"
#include "editor/StickerPopover.h"
#include "editor/StrokeMenu.h"
#include "editor/StyleMenu.h"
#include "editor/StylePreview.h"
#include "editor/ThemedLabel.h"
#include "support/FakeDesktopSettings.h"
#include "support/WaitUntil.h"
#include "ui/ColorWell.h"
#include "ui/HUDBackground.h"
#include "ui/IconButtonStyle.h"
#include "ui/KitAppearance.h"
#include "ui/Popover.h"
#include "ui/StyledButton.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

using namespace quillo;
using namespace quillo::test;

namespace {

bool active(const StyledButton *button)
{
    return static_cast<const IconButtonStyle &>(button->buttonStyle()).isActive();
}

// What a menu row shows: "&&" draws one ampersand, a single one only underlines the next letter.
QString shownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QStringList itemTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (action->isSeparator())
            texts << (action->text().isEmpty() ? QStringLiteral("--")
                                               : "[" + shownText(action->text()) + "]");
        else
            texts << shownText(action->text());
    return texts;
}

// The key equivalent a row shows: none when the menu counts as a context menu and hides it.
QString shownKeys(const QAction *action)
{
    if (!action->isShortcutVisibleInContextMenu())
        return {};
    return action->shortcut().toString(QKeySequence::NativeText);
}

class EditorChromeTest : public ::testing::Test, protected EditorCommandsFixture
{
protected:
    EditorChromeTest() : EditorCommandsFixture(QSize(2880, 1800)) {}
    // Owned by the root view, as the window's scroll view will be.
    EditorRootView root{host, commands, preferences.editor, new QWidget};

    EditorDocument &doc() { return host.document(); }
    EditorToolbar &toolbar() { return *root.toolbar(); }
    void showAt(int width)
    {
        root.resize(width, 800);
        root.show();
        QCoreApplication::processEvents();
    }
};

TEST_F(EditorChromeTest, commandsDropTheirTitlesWhenTheWindowIsNarrow)
{
    showAt(1600);
    ASSERT_FALSE(toolbar().isCompact());
    const StyledButton *crop = toolbar().commandButton(EditorToolbar::Command::crop);
    EXPECT_EQ(crop->text(), QStringLiteral("Crop"));
    EXPECT_TRUE(crop->showsTitleAndSymbol());
    const int toolX = toolbar().toolButton(Tool::select)->x();

    showAt(1180);
    EXPECT_TRUE(toolbar().isCompact());
    for (auto command : {EditorToolbar::Command::crop, EditorToolbar::Command::background,
                         EditorToolbar::Command::redact, EditorToolbar::Command::ask}) {
        SCOPED_TRACE(int(command));
        const StyledButton *button = toolbar().commandButton(command);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->width(), 30);
        EXPECT_FALSE(button->accessibleName().isEmpty());
    }
    EXPECT_LT(toolbar().toolButton(Tool::select)->x(), toolX);
    // Nothing overlaps: every control keeps its own room, in order.
    EXPECT_LE(toolbar().saveMenu()->geometry().right(), toolbar().width() - 10);
    EXPECT_GT(toolbar().undoButton()->x(), toolbar().toolButton(Tool::spotlight)->geometry().right());

    // The icon-only row is the least the window can be narrowed to.
    EXPECT_EQ(root.minimumSizeHint().width(), toolbar().compactWidth());
    EXPECT_GE(root.minimumSizeHint().width(), toolbar().layout()->sizeHint().width());

    showAt(1600);
    EXPECT_FALSE(toolbar().isCompact());
}

// The window's least width and the room the titles need belong to the window, not to the tool: switching
// between tools with and without a style control (the widest label among them) moves neither.
TEST_F(EditorChromeTest, theLeastWidthAndTheTitlesHoldForEveryTool)
{
    showAt(1600);
    const int least = root.minimumSizeHint().width();
    const int titled = toolbar().titledWidth();
    EXPECT_EQ(least, toolbar().compactWidth()) << "the icon row is the window's least width";
    for (const QList<Tool> &group : EditorToolbar::toolGroups) {
        for (Tool tool : group) {
            SCOPED_TRACE(displayName(tool).toStdString());
            commands.selectTool(tool);
            QCoreApplication::processEvents();
            EXPECT_EQ(root.minimumSizeHint().width(), least);
            EXPECT_EQ(toolbar().titledWidth(), titled);
            if (QWidget *control = toolbar().styleControl()) {
                EXPECT_LT(control->mapTo(&toolbar(), QPoint(control->width(), 0)).x(),
                          toolbar().undoButton()->x());
            }
        }
    }
    commands.setTextPreset(TextPreset::filled);
    commands.selectTool(Tool::text);
    QCoreApplication::processEvents();
    EXPECT_EQ(toolbar().titledWidth(), titled) << "the widest style label fits the room kept for it";

    showAt(titled);
    EXPECT_FALSE(toolbar().isCompact()) << "a window as wide as the titled row shows the titles";
    showAt(titled - 1);
    EXPECT_TRUE(toolbar().isCompact());
}

// How far the darkest or lightest stroke of a widget's drawing lies from its ground (its corner), in
// lightness: positive when the drawing is lighter than the ground.
int inkAgainstGround(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const int ground = QColor(image.pixel(0, 0)).lightness();
    int farthest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int away = QColor(image.pixel(x, y)).lightness() - ground;
            if (std::abs(away) > std::abs(farthest))
                farthest = away;
        }
    return farthest;
}

// A switch between light and dark while the window is open reaches every label of the chrome: the hint,
// the bottom bar, the stroke and the tool's style control read dark on light, then light on dark.
TEST_F(EditorChromeTest, theLabelsFollowASwitchOfSchemeWhileTheWindowIsOpen)
{
    FakeDesktopSettings desktop;
    desktop.dark = false;
    KitAppearance appearance(&desktop);
    appearance.install();
    showAt(1600);
    for (Tool tool : {Tool::arrow, Tool::magnify}) {
        commands.selectTool(tool);
        // The new style control has faded in.
        ASSERT_EVENTUALLY_TRUE(toolbar().styleControl() && !toolbar().styleControl()->graphicsEffect());
        QList<std::pair<QString, QWidget *>> labels{{"stroke", toolbar().strokeMenu()},
                                                    {"style control", toolbar().styleControl()}};
        for (ThemedLabel *label : root.findChildren<ThemedLabel *>())
            labels.append({label->text(), label});
        ASSERT_GE(labels.size(), 5) << "the hint and the bottom bar's size and tool";
        for (const bool dark : {true, false}) {
            desktop.dark = dark;
            desktop.announce();
            QCoreApplication::processEvents();
            for (const auto &[name, widget] : labels) {
                SCOPED_TRACE(
                    (displayName(tool) + " / " + name + (dark ? " in dark" : " in light")).toStdString());
                ASSERT_NE(widget, nullptr);
                ASSERT_TRUE(widget->isVisible() && !widget->size().isEmpty());
                const int ink = inkAgainstGround(widget);
                if (dark)
                    EXPECT_GT(ink, 60);
                else
                    EXPECT_LT(ink, -60);
            }
        }
    }
}

TEST_F(EditorChromeTest, everyControlHasANameForAssistiveTechnology)
{
    showAt(1240);
    for (Tool tool : {Tool::arrow, Tool::magnify, Tool::sticker}) {
        commands.selectTool(tool);
        host.beginCrop();
        const QList<QAbstractButton *> buttons = root.findChildren<QAbstractButton *>();
        EXPECT_GE(buttons.size(), 40); // commands, tools, style, output, crop bar and zoom
        for (const QAbstractButton *button : buttons) {
            SCOPED_TRACE(button->metaObject()->className());
            EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty());
        }
        host.cancelCrop();
    }
}

TEST_F(EditorChromeTest, undoAndRedoFollowTheHistory)
{
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());
    doc().add(Annotation::make(Tool::rect, {10, 10}, {50, 50}, 0xFF0000, StrokeSize::m));
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());
    toolbar().undoButton()->click();
    EXPECT_EQ(host.calls, QStringList{"commitTextEditing"});
    EXPECT_TRUE(doc().state().annotations.isEmpty());
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_TRUE(toolbar().redoButton()->isEnabled());
    host.calls.clear();
    toolbar().redoButton()->click();
    EXPECT_TRUE(host.calls.isEmpty()); // redo commits no text first
    EXPECT_EQ(doc().state().annotations.size(), 1);
}

TEST_F(EditorChromeTest, inkHelpNamesThePaletteColourOnlyWhenAsked)
{
    struct Case
    {
        bool names;
        quint32 ink;
        const char *help;
    };
    const Case cases[] = {
        {false, 0xFF4A1C, "Ink"}, {false, 0x123456, "Ink"},       {true, 0xFF4A1C, "Vermilion"},
        {true, 0x2F9BFF, "Sky"},  {true, 0x123456, "Custom ink"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.help);
        preferences.editor.setShowColorNames(c.names);
        doc().setInk(c.ink);
        EXPECT_EQ(toolbar().inkButton()->toolTip(), QString::fromUtf8(c.help));
    }
    doc().setTool(Tool::highlighter);
    EXPECT_EQ(toolbar().inkButton()->toolTip(), QStringLiteral("Custom ink"));
}

TEST_F(EditorChromeTest, styleControlAndItsMenuFollowTheTool)
{
    struct Case
    {
        Tool tool;
        QStringList items; // empty: no control
    };
    const QList<Case> cases = {
        {Tool::arrow, {"Standard", "Tapered", "Curved", "Double-headed"}},
        {Tool::text, {"Plain", "Bold", "Outlined", "Filled label", "Shadowed", "Monospace", "Rounded"}},
        {Tool::blur, {"Smooth", "Secure"}},
        {Tool::magnify,
         {"[Zoom]", "1.5×", "2×", "3×", "4×", "[Shape]", "Circle", "Rounded rectangle", "--",
          "Callout with Source Ring"}},
        {Tool::select, {}},
        {Tool::rect, {}},
        {Tool::filledRect, {}},
        {Tool::ellipse, {}},
        {Tool::line, {}},
        {Tool::counter, {}},
        {Tool::highlighter, {}},
        {Tool::pencil, {}},
        {Tool::measure, {}},
        {Tool::pixelate, {}},
        {Tool::spotlight, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumLabel(c.tool).toStdString());
        commands.selectTool(c.tool);
        auto *menu = qobject_cast<MenuLabelButton *>(toolbar().styleControl());
        if (c.items.isEmpty()) {
            EXPECT_EQ(toolbar().styleControl(), nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->menu(), nullptr);
        EXPECT_EQ(itemTexts(menu->menu()), c.items);
    }
    commands.selectTool(Tool::sticker);
    EXPECT_NE(qobject_cast<StickerButton *>(toolbar().styleControl()), nullptr);
}

TEST_F(EditorChromeTest, styleMenuPicksGoThroughTheCommands)
{
    commands.selectTool(Tool::arrow);
    auto *menu = qobject_cast<StyleMenu *>(toolbar().styleControl());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parts().first().text, QStringLiteral("Standard"));
    menu->menu()->actions().at(3)->trigger();
    EXPECT_EQ(doc().arrowStyle(), ArrowStyle::doubleHeaded);
    menu = qobject_cast<StyleMenu *>(toolbar().styleControl());
    EXPECT_EQ(menu->parts().first().text, QStringLiteral("Double-headed"));
}

TEST_F(EditorChromeTest, styleControlSitsAfterTheStrokeInTheTabOrderAndKeepsTheFocusAfterAKeyboardPick)
{
    showAt(1240);
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    // A control made after the others would otherwise join the chain last, after Save.
    for (Tool tool : {Tool::arrow, Tool::text, Tool::arrow}) {
        SCOPED_TRACE(enumLabel(tool).toStdString());
        commands.selectTool(tool);
        QCoreApplication::processEvents();
        toolbar().strokeMenu()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), toolbar().styleControl());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), toolbar().undoButton()->isEnabled()
                                                   ? static_cast<QWidget *>(toolbar().undoButton())
                                                   : toolbar().copyButton());
    }

    // Space opens the menu, the arrow keys and Return pick: the rebuilt control keeps the focus.
    toolbar().styleControl()->setFocus(Qt::TabFocusReason);
    auto *menu = qobject_cast<StyleMenu *>(toolbar().styleControl());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return menu->menu()->isVisible(); }));
    QTest::keyClick(menu->menu(), Qt::Key_Down);
    QTest::keyClick(menu->menu(), Qt::Key_Down);
    QTest::keyClick(menu->menu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return doc().arrowStyle() != ArrowStyle::standard; }));
    EXPECT_TRUE(waitUntil(
        [&] { return toolbar().styleControl() && QApplication::focusWidget() == toolbar().styleControl(); }));
}

TEST_F(EditorChromeTest, lensMenuLabelAndChecks)
{
    struct Case
    {
        double zoom;
        bool callout;
        const char *title;
    };
    const Case cases[] = {
        {2, false, "2×"}, {2, true, "2× · Callout"}, {1.5, false, "1.5×"}, {2.5, false, "2.5×"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(LensMenu::title(c.zoom, c.callout), QString::fromUtf8(c.title));
    }
    doc().setMagnifyZoom(2.5);
    LensMenu menu(doc(), commands);
    emit menu.menu()->aboutToShow();
    int checked = 0;
    for (QAction *action : menu.menu()->actions())
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);                   // only the shape: no zoom item for 2.5
    menu.menu()->actions().at(2)->trigger(); // 2×
    EXPECT_EQ(doc().magnifyZoom(), 2);
    EXPECT_EQ(menu.parts().first().text, QStringLiteral("2×"));

    // Zoom and shape are single choices, drawn with radio marks (an exclusive group); the callout is a
    // switch of its own. Showing the menu again makes no further groups.
    emit menu.menu()->aboutToShow();
    emit menu.menu()->aboutToShow();
    QStringList marks;
    for (const QAction *action : menu.menu()->actions()) {
        if (action->isCheckable())
            marks << (action->actionGroup() && action->actionGroup()->isExclusive() ? QStringLiteral("radio")
                                                                                    : QStringLiteral("box"));
    }
    const QStringList radios(QList<QString>(marks.size() - 1, QStringLiteral("radio")));
    EXPECT_EQ(marks, radios + QStringList{QStringLiteral("box")});
    EXPECT_EQ(menu.menu()->findChildren<QActionGroup *>().size(), 2);
}

TEST_F(EditorChromeTest, strokeMenuItemsAndSamples)
{
    StrokeSize picked = StrokeSize::s;
    StrokeMenu menu(StrokeSize::m, [&picked](StrokeSize size) { picked = size; });
    EXPECT_EQ(itemTexts(menu.menu()), (QStringList{"S — 2 pt", "M — 4 pt", "L — 7 pt"}));
    EXPECT_EQ(StrokeMenu::sampleHeight(StrokeSize::s), 2);
    EXPECT_EQ(StrokeMenu::sampleHeight(StrokeSize::m), 4);
    EXPECT_EQ(StrokeMenu::sampleHeight(StrokeSize::l), 5);
    menu.menu()->actions().at(1)->trigger();
    EXPECT_EQ(picked, StrokeSize::m);
    EXPECT_EQ(StylePreview::arrowSymbol(ArrowStyle::curved), StylePreview::arrowSymbol(ArrowStyle::standard));
    EXPECT_NE(StylePreview::arrowSymbol(ArrowStyle::doubleHeaded),
              StylePreview::arrowSymbol(ArrowStyle::standard));
}

TEST_F(EditorChromeTest, saveMenuItemsKeysAndActions)
{
    SaveMenuButton &save = *toolbar().saveMenu();
    const QStringList expected = {"Save",           "Save as…",           "Copy",         "Pin",
                                  "Share…",         "Upload & Copy Link", "--",           "Copy Text (OCR)",
                                  "Redact Secrets", "Ask Claude…",        "--",           "Rotate left",
                                  "Rotate right",   "Flip horizontal",    "Flip vertical"};
    ASSERT_EQ(itemTexts(save.menu()), expected);
    int withKeys = 0;
    for (QAction *action : save.menu()->actions()) {
        const bool none = action->text().startsWith("Share") || action->text().startsWith("Flip");
        if (!action->isSeparator() && !none)
            withKeys += action->shortcut().isEmpty() ? 0 : 1;
        if (none) {
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(withKeys, 10);
    QStringList keys;
    for (const QAction *action : save.menu()->actions())
        keys << shownKeys(action);
    EXPECT_EQ(keys,
              (QStringList{"Ctrl+S", "Ctrl+Shift+S", "Ctrl+C", "Ctrl+P", "", "Ctrl+Shift+U", "",
                           "Ctrl+Shift+T", "Ctrl+Shift+R", "Ctrl+Shift+K", "", "Ctrl+[", "Ctrl+]", "", ""}))
        << "a menu opened from a button shows its key equivalents too";
    save.menu()->actions().at(4)->trigger();
    host.renders = false;
    save.menu()->actions().at(9)->trigger();
    EXPECT_EQ(host.calls, (QStringList{"share anchored", "renderImage"}));
    host.renders = true;
    save.saveButton()->click();
    save.menu()->actions().at(9)->trigger();
    EXPECT_EQ(host.calls.mid(2), (QStringList{"save", "renderImage", "askAbout 2"}));
    save.menu()->actions().at(12)->trigger();
    EXPECT_EQ(doc().undoStack()->undoText(), QStringLiteral("Rotate Right"));
}

TEST_F(EditorChromeTest, commandsWithoutTheirServiceAreGreyedOut)
{
    SaveMenuButton &save = *toolbar().saveMenu();
    const auto enabled = [&save] {
        QStringList on;
        for (const QAction *action : save.menu()->actions())
            if (!action->isSeparator() && action->isEnabled())
                on << shownText(action->text());
        return on;
    };
    QAbstractButton *ask = toolbar().commandButton(EditorToolbar::Command::ask);
    const QStringList always = {"Save",         "Save as…",        "Copy",
                                "Share…",       "Redact Secrets",  "Rotate left",
                                "Rotate right", "Flip horizontal", "Flip vertical"};

    host.setAvailability({.pin = false, .upload = false, .copyText = false, .askClaude = false});
    EXPECT_EQ(enabled(), always);
    EXPECT_FALSE(ask->isEnabled());

    host.setAvailability({.pin = true, .upload = false, .copyText = true, .askClaude = true});
    EXPECT_TRUE(ask->isEnabled());
    const QStringList on = enabled();
    for (const char *item : {"Pin", "Copy Text (OCR)", "Ask Claude…"}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(on.contains(QString::fromUtf8(item)));
    }
    EXPECT_FALSE(on.contains("Upload & Copy Link"));
}

TEST_F(EditorChromeTest, duringACropNoToolIsSelectedAndTheCropButtonIsActive)
{
    showAt(1240);
    EXPECT_EQ(toolbar().selectedTool(), doc().tool());
    EXPECT_FALSE(root.cropBar());
    EXPECT_TRUE(root.hint()->isVisible());
    toolbar().commandButton(EditorToolbar::Command::crop)->click();
    EXPECT_EQ(toolbar().selectedTool(), std::nullopt);
    EXPECT_TRUE(active(toolbar().commandButton(EditorToolbar::Command::crop)));
    ASSERT_TRUE(root.cropBar());
    EXPECT_FALSE(root.hint()->isVisible());

    CropBar &bar = *root.cropBar();
    bar.aspectButtons().at(3)->click();
    EXPECT_EQ(host.cropAspect(), QStringLiteral("16:9"));
    EXPECT_TRUE(active(bar.aspectButtons().at(3)));
    EXPECT_FALSE(active(bar.aspectButtons().at(0)));
    bar.snapButton()->click();
    EXPECT_FALSE(host.cropSnap());
    EXPECT_FALSE(active(bar.snapButton()));

    toolbar().toolButton(Tool::pencil)->click();
    EXPECT_FALSE(host.crop());
    EXPECT_EQ(toolbar().selectedTool(), Tool::pencil);
    toolbar().toolButton(Tool::pencil)->click();
    EXPECT_TRUE(toolbar().toolButton(Tool::pencil)->isChecked());
    EXPECT_FALSE(toolbar().toolButton(Tool::arrow)->isChecked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(root.hint()->isVisible());
    EXPECT_EQ(root.hintText(), hint(Tool::pencil));
}

TEST_F(EditorChromeTest, inkPopoverSavesTheCurrentInkUpToSix)
{
    preferences.editor.setFavoriteInks({1, 2, 3, 4, 5});
    doc().setInk(0x7ED321);
    InkPopover popover(host, commands, preferences.editor);
    EXPECT_EQ(popover.slotWells().size(), 8);
    ASSERT_NE(popover.saveButton(), nullptr);
    popover.saveButton()->click();
    EXPECT_EQ(preferences.editor.favoriteInks(), (QList<quint32>{1, 2, 3, 4, 5, 0x7ED321}));
    EXPECT_EQ(popover.saveButton(), nullptr);
    EXPECT_TRUE(popover.savedWells().last()->isSelected());
    EXPECT_TRUE(popover.slotWells().at(2)->isSelected()); // Lime

    doc().setInk(0x999999);
    EXPECT_EQ(popover.saveButton(), nullptr); // full

    preferences.editor.setFavoriteInks({1, 2});
    doc().setTool(Tool::highlighter);
    ASSERT_EQ(popover.slotWells().size(), 4);
    popover.slotWells().at(1)->click();
    EXPECT_EQ(doc().highlighterColor(), 0xA3F97Au);
    ASSERT_NE(popover.saveButton(), nullptr);
    popover.saveButton()->click();
    EXPECT_EQ(preferences.editor.favoriteInks(), (QList<quint32>{1, 2, 0xA3F97A}));
}

TEST_F(EditorChromeTest, inkPopoverEyedropperClosesThePopoverThenSamples)
{
    InkPopover popover(host, commands, preferences.editor);
    QSignalSpy closing(&popover, &InkPopover::closeRequested);
    popover.eyedropperButton()->click();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(sampler.started, 1);
    EXPECT_TRUE(host.eyedropping());
    sampler.answer(0x445566);
    EXPECT_EQ(doc().ink(), 0x445566u);
}

TEST_F(EditorChromeTest, stickerGridMarksTheCurrentEmojiAndPicksThroughTheCommands)
{
    EXPECT_EQ(StickerPopover::choices().size(), 40);
    EXPECT_EQ(StickerPopover::choices().first(), doc().sticker());
    commands.selectTool(Tool::sticker);
    auto *button = qobject_cast<StickerButton *>(toolbar().styleControl());
    ASSERT_NE(button, nullptr);
    button->togglePopover();
    ASSERT_TRUE(button->popover());
    auto *grid = qobject_cast<StickerPopover *>(button->popover()->content());
    ASSERT_NE(grid, nullptr);
    emit grid->emojiChosen(StickerPopover::choices().at(15));
    EXPECT_EQ(doc().sticker(), StickerPopover::choices().at(15));
    QCoreApplication::processEvents();
    EXPECT_TRUE(!button->popover() || !button->popover()->isVisible());

    button->openPicker();
    auto *picker = qobject_cast<EmojiPicker *>(button->picker()->content());
    ASSERT_NE(picker, nullptr);
    picker->setQuery(QStringLiteral("rocket"));
    ASSERT_FALSE(picker->shown().isEmpty());
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_EQ(doc().sticker(), picker->shown().first());
    EXPECT_EQ(doc().tool(), Tool::sticker);

    // Symbols are offered but are no stickers.
    picker->setSection(EmojiCatalog::Section::symbols);
    picker->setQuery(QStringLiteral("rightwards arrow"));
    ASSERT_FALSE(picker->shown().isEmpty());
    const QString sticker = doc().sticker();
    emit picker->picked(picker->shown().first());
    EXPECT_EQ(doc().sticker(), sticker);

    // While a text is typed in place a pick goes into it, and the picker steps aside for the field.
    EXPECT_TRUE(button->picker()->isVisible());
    host.editingText = Annotation::make(Tool::text, {10, 10}, {10, 10}, 0xFF4A1C, StrokeSize::m);
    emit picker->picked(StickerPopover::choices().at(2));
    EXPECT_EQ(host.editingText->text, StickerPopover::choices().at(2));
    EXPECT_EQ(doc().sticker(), sticker);
    EXPECT_FALSE(button->picker()->isVisible());
}

TEST_F(EditorChromeTest, bottomBarShowsSizeZoomAndTool)
{
    struct Case
    {
        int width;
        int height;
        double scale;
        const char *text;
    };
    const Case cases[] = {{2880, 1800, 2, "2880 × 1800 @2x"},
                          {1440, 900, 1, "1440 × 900"},
                          {300, 200, 3, "300 × 200 @3x"},
                          {1001, 751, 1.5, "1001 × 751 @1.5x"},
                          {1601, 1001, 1.25, "1601 × 1001 @1.25x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto capture =
            CaptureResult::create(QImage(c.width, c.height, QImage::Format_ARGB32_Premultiplied), c.scale,
                                  CaptureResult::Kind::area);
        const EditorDocument document(*capture, EditorSettings{});
        EXPECT_EQ(EditorBottomBar::sizeText(document), QString::fromUtf8(c.text));
    }
    EditorBottomBar &bar = *root.bottomBar();
    host.setZoom(0.2131);
    EXPECT_EQ(bar.zoomButton()->text(), QStringLiteral("21%"));
    commands.selectTool(Tool::filledRect);
    EXPECT_EQ(bar.toolLabel()->text(), QStringLiteral("Filled rectangle  ⇧R"));
    bar.zoomButton()->click();
    EXPECT_TRUE(host.calls.contains("zoomToActualSize"));
    doc().crop(QRectF(0, 0, 100, 50));
    EXPECT_EQ(bar.sizeLabel()->text(), QStringLiteral("200 × 100 @2x"));
}

TEST_F(EditorChromeTest, dragOutWritesAFileOnlyWhenTheImageRenders)
{
    DragOutHandle handle(host);
    host.renders = false;
    bool built = false;
    handle.buildPayload([&built](std::unique_ptr<CaptureMimeData>) { built = true; });
    EXPECT_EQ(host.calls, QStringList{"renderImage"});
    EXPECT_FALSE(built);

    host.renders = true;
    std::unique_ptr<CaptureMimeData> data;
    handle.buildPayload([&data](std::unique_ptr<CaptureMimeData> made) { data = std::move(made); });
    EXPECT_TRUE(QTest::qWaitFor([&data] { return data != nullptr; }));
    EXPECT_EQ(host.calls.count("writeTemporaryFile"), 1);
    EXPECT_TRUE(data->hasFormat(CaptureMimeData::pngType));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile("/nonexistent/drag.png")});
}

// The data a drag carries is made on workers while the pointer rests on the pill, so that pressing and
// flicking it never waits for an encoder; a change to the document drops what was made for the old one.
TEST_F(EditorChromeTest, dragOutPreparesItsDataWhileThePointerRestsOnIt)
{
    DragOutHandle handle(host);
    handle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&handle));
    QTest::mouseMove(&handle, handle.rect().center());
    ASSERT_EVENTUALLY_TRUE(handle.isPrepared());
    EXPECT_EQ(host.calls.count("renderImage"), 1);
    EXPECT_EQ(host.calls.count("writeTemporaryFile"), 1);

    QTest::mouseMove(&handle, QPoint(-20, -20));
    QTest::mouseMove(&handle, handle.rect().center());
    EXPECT_EQ(host.calls.count("renderImage"), 1) << "the data made for this document is kept";

    EditorState state = doc().state();
    state.annotations.append(Annotation::make(Tool::rect, {1, 1}, {9, 9}, 0xFF0000, StrokeSize::m));
    doc().setState(state);
    EXPECT_FALSE(handle.isPrepared()) << "the document changed";
    QTest::mouseMove(&handle, QPoint(-20, -20));
    QTest::mouseMove(&handle, handle.rect().center());
    ASSERT_EVENTUALLY_TRUE(handle.isPrepared());
    EXPECT_EQ(host.calls.count("renderImage"), 2);
}

TEST_F(EditorChromeTest, backgroundPanelSitsBesideTheCanvasWhileOpen)
{
    auto *panel = new QWidget;
    root.setBackgroundPanel(panel);
    showAt(1240);
    EXPECT_FALSE(panel->isVisible());
    const int wide = root.canvasArea()->width();
    toolbar().commandButton(EditorToolbar::Command::background)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->width(), EditorRootView::panelWidth);
    EXPECT_EQ(root.canvasArea()->width(), wide - EditorRootView::panelWidth - 1);
}

} // namespace
