// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindow.h"
#include "annotation/EditorDocument.h"
#include "core/EditorPreferences.h"
#include "editor/CanvasScrollView.h"
#include "editor/CanvasView.h"
#include "editor/EditorRootView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindowController.h"
#include "support/ReduceMotionScope.h"
#include "support/WaitUntil.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace quillo::test {
namespace {

using Answer = EditorWindowDialogs::SaveAnswer;

struct PlacementCase
{
    const char *name;
    std::optional<QRect> visible;
    QSizeF canvas;
    bool panelOpen;
    double fit;
    QSize size;
    QSize minimum;
    int titledToolbar = 0;
    int leastToolbar = 0;
};

TEST(EditorWindowPlacement, SizesAndZoomsToTheScreen)
{
    const PlacementCase cases[] = {
        {"large canvas on a laptop",
         QRect(0, 0, 1512, 945),
         {4000, 3000},
         false,
         0.21308,
         {1240, 803},
         {1180, 480}},
        {"small canvas keeps zoom 1 and the minimum size",
         QRect(0, 0, 1920, 1080),
         {400, 300},
         false,
         1,
         {1240, 560},
         {1180, 480}},
        {"open panel leaves room",
         QRect(0, 0, 1920, 1080),
         {2000, 1000},
         true,
         0.616,
         {1632, 780},
         {1180, 480}},
        {"very tall capture keeps the smallest zoom",
         QRect(0, 0, 1440, 900),
         {800, 40000},
         false,
         0.1,
         {1240, 900},
         {1180, 480}},
        {"tiny screen", QRect(0, 0, 320, 200), {1000, 800}, false, 0.1, {320, 200}, {320, 200}},
        {"no screen uses a default frame", std::nullopt, {400, 300}, false, 1, {1240, 560}, {1180, 480}},
        {"wide enough for the toolbar's titles",
         QRect(0, 0, 1920, 1080),
         {400, 300},
         false,
         1,
         {1402, 560},
         {1180, 480},
         1402},
        {"the titles give way to a narrow screen",
         QRect(0, 0, 1366, 768),
         {400, 300},
         false,
         1,
         {1366, 560},
         {1180, 480},
         1402},
        {"never narrower than the icon row",
         QRect(0, 0, 1920, 1080),
         {400, 300},
         false,
         1,
         {1448, 560},
         {1192, 480},
         1448,
         1192},
        {"a wide canvas is wider than the titles",
         QRect(0, 0, 1920, 1080),
         {1500, 300},
         false,
         1,
         {1580, 560},
         {1180, 480},
         1402},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = EditorWindowController::placement(c.visible, c.canvas, c.panelOpen,
                                                             c.titledToolbar, c.leastToolbar);
        EXPECT_NEAR(place.fit, c.fit, 0.001);
        EXPECT_EQ(place.frame.size(), c.size);
        EXPECT_EQ(place.minimumSize, c.minimum);
        const QRect visible = c.visible.value_or(EditorWindowController::defaultVisibleFrame);
        EXPECT_LE(std::abs(place.frame.center().x() - visible.center().x()), 1);
        EXPECT_LE(std::abs(place.frame.center().y() - visible.center().y()), 1);
        EXPECT_TRUE(visible.contains(place.frame));
    }
}

class EditorWindowTest : public ::testing::Test
{
protected:
    EditorWindowController *open(std::shared_ptr<CaptureResult> capture = EditorWorld::capture())
    {
        return world.manager->open(*capture);
    }
    static void addRect(EditorWindowController *editor)
    {
        editor->doc().add(Annotation::make(Tool::rect, {10, 10}, {60, 40}, 0xFF0000, StrokeSize::m));
    }

    EditorWorld world;
};

TEST_F(EditorWindowTest, DirtyRulesCompareContentByValue)
{
    EditorWindowController *editor = open();
    EditorDocument &doc = editor->doc();
    EXPECT_FALSE(editor->isDirty()) << "a new editor is clean";

    BackgroundPresetData off = doc.state().background;
    off.enabled = false;
    doc.setBackground(off, QStringLiteral("Background"));
    const bool dirtyAfterOff = editor->isDirty();
    off.padding += 40;
    doc.setBackground(off, QStringLiteral("Background Padding"));
    EXPECT_EQ(editor->isDirty(), dirtyAfterOff) << "padding of a switched-off background is no change";

    BackgroundPresetData on = off;
    on.enabled = true;
    doc.setBackground(on, QStringLiteral("Background"));
    EXPECT_TRUE(editor->isDirty()) << "switching the background on is";

    while (doc.undoStack()->canUndo())
        doc.undoStack()->undo();
    EXPECT_FALSE(editor->isDirty()) << "undoing back to the saved state";
    addRect(editor);
    EXPECT_TRUE(editor->isDirty());
}

TEST_F(EditorWindowTest, CleanEditorClosesWithoutAsking)
{
    QPointer<EditorWindowController> editor = open();
    editor->window().close();
    EXPECT_TRUE(world.dialogs.saveQuestions.empty());
    EXPECT_TRUE(world.manager->editors().isEmpty());
    ASSERT_EVENTUALLY_TRUE(editor.isNull());
    EXPECT_EQ(world.windowsOpened, 1);
    EXPECT_EQ(world.windowsClosed, 1);
}

TEST_F(EditorWindowTest, CloseWithChangesAsksFirst)
{
    QPointer<EditorWindowController> editor = open();
    addRect(editor);

    editor->window().close();
    ASSERT_EQ(world.dialogs.saveQuestions.size(), 1u);
    EXPECT_TRUE(editor->window().isVisible());
    editor->window().close();
    EXPECT_EQ(world.dialogs.saveQuestions.size(), 1u) << "one question at a time";

    world.dialogs.answer(Answer::cancel);
    EXPECT_TRUE(editor->window().isVisible());
    EXPECT_EQ(world.manager->editors().size(), 1);

    editor->window().close();
    world.dialogs.answer(Answer::discard);
    EXPECT_TRUE(world.manager->editors().isEmpty());
    EXPECT_TRUE(QDir(world.exportFolder).isEmpty()) << "Don't Save writes nothing";
}

TEST_F(EditorWindowTest, SaveFromTheCloseSheetWritesThenCloses)
{
    EditorWindowController *editor = open();
    addRect(editor);
    editor->window().close();
    world.dialogs.answer(Answer::save);
    EXPECT_TRUE(world.manager->editors().isEmpty());
    EXPECT_EQ(QDir(world.exportFolder).entryList(QDir::Files).size(), 1);
}

TEST_F(EditorWindowTest, QuitWalksTheEditorsWithChangesInTurn)
{
    EditorWindowController *first = open();
    EditorWindowController *second = open();
    EditorWindowController *third = open();
    addRect(first);
    addRect(third);
    EXPECT_TRUE(world.manager->hasUnsavedChanges());

    std::optional<bool> reply;
    world.manager->reviewBeforeQuit([&reply](bool quit) { reply = quit; });
    ASSERT_EQ(world.dialogs.saveQuestions.size(), 1u);
    EXPECT_EQ(world.dialogs.saveQuestions.front().window, &first->window());
    world.dialogs.answer(Answer::discard);
    ASSERT_EQ(world.dialogs.saveQuestions.size(), 1u);
    EXPECT_EQ(world.dialogs.saveQuestions.front().window, &third->window()) << "the clean one is passed over";
    world.dialogs.answer(Answer::cancel);
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(*reply);

    // The quit was cancelled: the first editor's changes are still unsaved, and closing it asks again.
    EXPECT_TRUE(first->isDirty());
    first->window().close();
    EXPECT_EQ(world.dialogs.saveQuestions.size(), 1u);
    world.dialogs.answer(Answer::cancel);
    EXPECT_FALSE(second->isDirty());

    reply.reset();
    world.manager->reviewBeforeQuit([&reply](bool quit) { reply = quit; });
    world.dialogs.answer(Answer::discard);
    world.dialogs.answer(Answer::save);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(*reply);
    EXPECT_FALSE(world.manager->hasUnsavedChanges());
}

TEST_F(EditorWindowTest, QuitGoesOnWhenTheAskedEditorDisappears)
{
    EditorWindowController *first = open();
    EditorWindowController *second = open();
    addRect(first);
    addRect(second);

    std::optional<bool> reply;
    first->confirmBeforeQuit([&reply](bool quit) { reply = quit; });
    ASSERT_EQ(world.dialogs.saveQuestions.size(), 1u);
    world.manager->removeEditor(first);
    ASSERT_EVENTUALLY_EQ(world.dialogs.saveQuestions.size(), 2u);
    EXPECT_EQ(world.dialogs.saveQuestions.back().window, &second->window());
    world.dialogs.answer(Answer::discard); // the vanished editor's answer goes nowhere
    EXPECT_FALSE(reply.has_value());
    world.dialogs.answer(Answer::discard);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(*reply);
}

TEST_F(EditorWindowTest, ClosingRemembersThePanelAndTheBackground)
{
    EditorWindowController *editor = open();
    BackgroundPresetData recipe = editor->doc().state().background;
    recipe.enabled = true;
    recipe.padding = 77;
    editor->doc().setBackground(recipe, QStringLiteral("Background"));
    editor->doc().setBackgroundPanelOpen(true);
    editor->window().close();
    world.dialogs.answer(Answer::discard);
    EXPECT_TRUE(world.prefs.editor().backgroundPanelOpen());
    ASSERT_TRUE(world.prefs.editor().lastBackground().has_value());
    EXPECT_EQ(world.prefs.editor().lastBackground()->padding, 77);
}

TEST_F(EditorWindowTest, DrawingSettingsReachOpenDocuments)
{
    EditorWindowController *editor = open();
    world.prefs.editor().setObjectShadow(!world.prefs.editor().objectShadow());
    EXPECT_EQ(editor->doc().settings().render.objectShadow, world.prefs.editor().objectShadow());
    world.prefs.editor().setAutoExpandCanvas(!world.prefs.editor().autoExpandCanvas());
    EXPECT_EQ(editor->doc().settings().autoExpandCanvas, world.prefs.editor().autoExpandCanvas());
}

TEST_F(EditorWindowTest, RefitFollowsACanvasSizeChangeOnly)
{
    // Without it the opening animation would bring the window back to its placed frame after the resize
    // below, whose room (a 40-point margin) the 528 x 428 canvas does not have at 100 %.
    const ReduceMotionScope still(true);
    EditorWindowController *editor = open();
    const double placedHeight = editor->scroll().visibleSize().height();
    editor->window().resize(1240, 800);
    ASSERT_EVENTUALLY_TRUE(editor->scroll().visibleSize().height() > placedHeight)
        << "the canvas gets the room";
    const double start = editor->scroll().magnification();

    editor->refitAfterCanvasChange(editor->canvas().canvasSize());
    world.scheduler.advance(EditorWindowController::refitDelayMs);
    EXPECT_EQ(editor->scroll().magnification(), start) << "same size: no re-fit";

    editor->zoom(4, false);
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 4.0);
    editor->refitAfterCanvasChange(QSizeF(1, 1));
    world.scheduler.advance(EditorWindowController::refitDelayMs - 1);
    EXPECT_EQ(editor->scroll().magnification(), 4.0) << "not before 0.33 s";
    world.scheduler.advance(1);
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.0);
    EXPECT_EQ(editor->ui().zoom(), 1.0) << "a canvas that fits zooms to at most 100 %";
}

// Opening or closing the background panel re-fits a moment later, never above 100 %: a small shot keeps
// its real size instead of being blown up to fill the window.
TEST_F(EditorWindowTest, TheBackgroundButtonRefitsAtMostToActualSize)
{
    const ReduceMotionScope still(true);
    EditorWindowController *editor = open(EditorWorld::capture({400, 300}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor->window()));
    // Room for the shot at 100 % beside the panel, which the 0.92 fit would have blown up to 156 %.
    editor->window().resize(1600, 1000);
    ASSERT_EVENTUALLY_TRUE(editor->scroll().visibleSize().height() > 800);
    QAbstractButton *background =
        editor->rootView().toolbar()->commandButton(EditorToolbar::Command::background);
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "opening" : "closing");
        editor->zoom(0.5, false);
        ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 0.5);
        QTest::mouseClick(background, Qt::LeftButton);
        EXPECT_EQ(editor->doc().backgroundPanelOpen(), open);
        world.scheduler.advance(EditorWindowController::refitDelayMs - 1);
        EXPECT_EQ(editor->scroll().magnification(), 0.5) << "not before 0.33 s";
        world.scheduler.advance(1);
        ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.0);
        EXPECT_EQ(editor->ui().zoom(), 1.0);
    }
}

// The placement leaves room for the chrome the window really has: a shot that opens at 100 % stays there
// when the window re-fits it.
TEST_F(EditorWindowTest, AShotOpenedAtActualSizeKeepsItOnARefit)
{
    const ReduceMotionScope still(true);
    EditorWindowController *editor = open(EditorWorld::capture({400, 300}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor->window()));
    ASSERT_EQ(editor->scroll().magnification(), 1.0);
    const QSizeF canvas = editor->canvas().canvasSize();
    ASSERT_EVENTUALLY_TRUE(editor->scroll().visibleSize().height() >= canvas.height() + 80)
        << "visible " << editor->scroll().visibleSize().height() << " for a canvas " << canvas.height()
        << " high in a window " << editor->window().height() << " high";
    editor->refit();
    ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), 1.0);
}

} // namespace
} // namespace quillo::test
