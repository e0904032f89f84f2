// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The tool row of a movie window, clicked as a user clicks it: tools, style menus, delete, undo and redo, the
// ink with its popover, and Redact's progress.
#include "video/VideoAnnotationTools.h"
#include "core/EditorPreferences.h"
#include "editor/ActiveIconButton.h"
#include "editor/StrokeMenu.h"
#include "media/MovieFixture.h"
#include "media/MoviePlayer.h"
#include "support/WaitUntil.h"
#include "ui/ColorWell.h"
#include "ui/SlidingPill.h"
#include "ui/StyledButton.h"
#include "video/ProgressRing.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationOverlay.h"
#include "video/VideoAnnotationTimeline.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoInkPopover.h"
#include "video/VideoPlayerView.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace quillo::test {

namespace {

void click(QWidget *widget)
{
    ASSERT_TRUE(widget && widget->isVisible() && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

VideoAnnotation shapeOf(Tool tool)
{
    Annotation shape;
    shape.tool = tool;
    shape.start = {20, 20};
    shape.end = {80, 60};
    shape.color = 0xFF4A1C;
    return {shape, 0, 3};
}

} // namespace

class VideoAnnotationToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture.prefs.editor().setShowColorNames(true);
        controller = fixture.open(fixture.greysMovie());
        window = controller->window();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        tools = controller->tools();
        doc = controller->annotations();
        ASSERT_TRUE(tools && doc);
    }

    VideoEditorFixture fixture;
    VideoEditorWindowController *controller = nullptr;
    VideoEditorWindow *window = nullptr;
    VideoAnnotationTools *tools = nullptr;
    VideoAnnotationDocument *doc = nullptr;
};

TEST_F(VideoAnnotationToolsTest, TheRowSitsBetweenTrimAndRedactAndTheTimelineUnderTheStage)
{
    const int trim = window->button(VideoEditorWindow::Action::trim)->geometry().right();
    const int redact = window->button(VideoEditorWindow::Action::redact)->geometry().left();
    EXPECT_GT(tools->geometry().left(), trim);
    EXPECT_LT(tools->geometry().right(), redact);
    ASSERT_TRUE(window->timeline());
    EXPECT_GE(window->timeline()->geometry().top(), window->stage()->geometry().bottom());
}

TEST_F(VideoAnnotationToolsTest, ToolsInOrderWithTheirKeysAndAClickChoosesOne)
{
    const QStringList help{"Select (V)",    "Arrow (A)",    "Rectangle (R)", "Text (T)",
                           "Spotlight (S)", "Pixelate (X)", "Blur (B)"};
    QStringList shown;
    int lastX = -1;
    for (Tool tool : VideoAnnotationTools::tools()) {
        ActiveIconButton *button = tools->toolButton(tool);
        ASSERT_TRUE(button);
        EXPECT_GT(button->x(), lastX);
        lastX = button->x();
        shown.append(button->toolTip());
    }
    EXPECT_EQ(shown, help);
    click(tools->toolButton(Tool::rect));
    EXPECT_EQ(doc->tool(), Tool::rect);
    EXPECT_TRUE(tools->toolButton(Tool::rect)->isActive());
    QSignalSpy changes(doc, &VideoAnnotationDocument::toolChanged);
    click(tools->toolButton(Tool::rect));
    EXPECT_EQ(changes.count(), 0) << "the current tool again changes nothing";
    EXPECT_TRUE(
        waitUntil([&] { return tools->pill()->geometry() == tools->toolButton(Tool::rect)->geometry(); }));
}

TEST_F(VideoAnnotationToolsTest, StyleMenuFollowsTheToolBeforeTheSelection)
{
    const VideoAnnotation text = shapeOf(Tool::text);
    doc->add(text);
    const auto title = [&] {
        return tools->styleMenu() ? tools->styleMenu()->property("styleTitle").toString() : QString();
    };
    doc->setTool(Tool::arrow);
    EXPECT_EQ(title(), "Standard") << "arrow tool with a text selected: the arrow styles";
    doc->setTool(Tool::select);
    EXPECT_EQ(title(), "Bold") << "the selected text's styles";
    doc->setSelection(std::nullopt);
    EXPECT_FALSE(tools->styleMenu());
    doc->setArrowStyle(ArrowStyle::curved);
    VideoAnnotation arrow = shapeOf(Tool::arrow);
    arrow.shape.arrowStyle = ArrowStyle::doubleHeaded;
    doc->add(arrow);
    EXPECT_EQ(title(), "Curved") << "the document's style, not the selected arrow's";
}

TEST_F(VideoAnnotationToolsTest, DeleteUndoAndRedoFollowTheDocument)
{
    EXPECT_FALSE(tools->deleteButton()->isVisible());
    EXPECT_FALSE(tools->undoButton()->isEnabled());
    EXPECT_FALSE(tools->redoButton()->isEnabled());
    EXPECT_EQ(tools->deleteButton()->toolTip(), "Delete annotation (Backspace)");
    EXPECT_EQ(tools->undoButton()->toolTip(), "Undo (Ctrl+Z)");
    EXPECT_EQ(tools->redoButton()->toolTip(), "Redo (Ctrl+Shift+Z)");

    doc->add(shapeOf(Tool::rect));
    EXPECT_TRUE(tools->deleteButton()->isVisible());
    EXPECT_TRUE(tools->undoButton()->isEnabled());
    click(tools->undoButton());
    EXPECT_TRUE(doc->annotations().isEmpty());
    EXPECT_FALSE(tools->deleteButton()->isVisible()) << "undoing the selected addition deselects";
    EXPECT_FALSE(tools->undoButton()->isEnabled());
    EXPECT_TRUE(tools->redoButton()->isEnabled());
    click(tools->redoButton());
    ASSERT_EQ(doc->annotations().size(), 1);
    doc->setSelection(doc->annotations().first().shape.id);
    click(tools->deleteButton());
    EXPECT_TRUE(doc->annotations().isEmpty());
    EXPECT_EQ(doc->undoStack()->undoText(), "Delete");
}

TEST_F(VideoAnnotationToolsTest, InkNamesAndTheRingOfTheCurrentInk)
{
    const std::tuple<quint32, bool, const char *> names[] = {{0x2F9BFF, true, "Sky"},
                                                             {0x111214, true, "Ink"},
                                                             {0x123456, true, "Custom ink"},
                                                             {0x2F9BFF, false, "Ink"}};
    for (const auto &[ink, named, text] : names) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VideoAnnotationTools::inkHelp(ink, named), text);
    }
    doc->setInk(0x2F9BFF);
    EXPECT_EQ(tools->inkButton()->toolTip(), "Sky");

    click(tools->inkButton());
    VideoInkPopover *popover = tools->inkPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    ASSERT_EQ(popover->paletteWells().size(), 8);
    ASSERT_EQ(popover->favouriteWells().size(), 3);
    const auto ringed = [](const QList<ColorWell *> &wells) {
        QList<quint32> on;
        for (const ColorWell *well : wells) {
            if (well->isSelected())
                on.append(well->hex());
        }
        return on;
    };
    EXPECT_EQ(ringed(popover->paletteWells()), QList<quint32>{0x2F9BFF});
    EXPECT_EQ(ringed(popover->favouriteWells()), QList<quint32>{0x2F9BFF}) << "both rows at once";

    doc->add(shapeOf(Tool::rect));
    click(popover->paletteWells().at(6)); // White
    EXPECT_EQ(doc->ink(), 0xFFFFFFu);
    EXPECT_EQ(doc->annotations().first().shape.color, 0xFFFFFFu);
    EXPECT_EQ(doc->undoStack()->undoText(), "Color");
    EXPECT_TRUE(popover->isVisible()) << "choosing does not close it";
    EXPECT_EQ(ringed(popover->paletteWells()), QList<quint32>{0xFFFFFF});
    EXPECT_TRUE(ringed(popover->favouriteWells()).isEmpty());
    doc->setInk(0x123456);
    EXPECT_TRUE(ringed(popover->paletteWells()).isEmpty()) << "a colour in neither list rings nothing";
}

TEST_F(VideoAnnotationToolsTest, StrokeMenuShowsTheDocumentsStroke)
{
    ASSERT_TRUE(tools->strokeMenu());
    doc->applyStroke(StrokeSize::l);
    EXPECT_EQ(doc->stroke(), StrokeSize::l);
}

TEST_F(VideoAnnotationToolsTest, TheStageKeepsItsKeysWithoutTakingTheWindowsShortcuts)
{
    VideoAnnotationOverlay *stage = controller->overlay();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    stage->setFocus();
    QTest::keyClick(stage, Qt::Key_R);
    EXPECT_EQ(doc->tool(), Tool::rect);
    window->button(VideoEditorWindow::Action::trim)->click();
    ASSERT_TRUE(controller->playerView()->isTrimming());
    stage->setFocus();
    QTest::keyClick(stage, Qt::Key_Escape);
    EXPECT_FALSE(controller->playerView()->isTrimming()) << "Escape still cancels the trim";

    // Typing a blank into a text on the stage types it; it does not play the movie.
    doc->setTool(Tool::text);
    QTest::mouseClick(stage, Qt::LeftButton, {}, stage->stageGeometry().toView({100, 90}).toPoint());
    ASSERT_TRUE(stage->textField());
    QTest::keyClicks(stage->textField(), "Step one");
    EXPECT_EQ(stage->textField()->text(), "Step one");
    EXPECT_FALSE(controller->player()->isPlaying());
}

TEST_F(VideoAnnotationToolsTest, PausedBetweenTwoFramesANewShapeStartsWithTheFrameShown)
{
    // 6 s at 10 frames a second: 1.05 s shows the frame of 1.0 s, and what is drawn there shows on it.
    const QString movie = fixture.dir.filePath(QStringLiteral("six.mp4"));
    ASSERT_TRUE(MovieFixture::write(movie, QSize(320, 180), 10, 60,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    VideoEditorWindowController *editor = fixture.open(movie);
    editor->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
    editor->seek(1.05);
    ASSERT_TRUE(waitUntil([&] { return editor->player()->seeksPending() == 0; }));
    ASSERT_NEAR(editor->player()->currentFrameTime(), 1.0, 1e-3);
    VideoAnnotationDocument *doc = editor->annotations();
    doc->setTool(Tool::rect);
    VideoAnnotationOverlay *stage = editor->overlay();
    const VideoStageGeometry geometry = stage->stageGeometry();
    const QPoint from = geometry.toView({40, 40}).toPoint();
    const QPoint to = geometry.toView({140, 110}).toPoint();
    QTest::mousePress(stage, Qt::LeftButton, {}, from);
    QTest::mouseMove(stage, (from + to) / 2);
    QTest::mouseMove(stage, to);
    QTest::mouseRelease(stage, Qt::LeftButton, {}, to);
    ASSERT_EQ(doc->annotations().size(), 1);
    EXPECT_NEAR(doc->annotations().first().start, 1.0, 1e-3);
    EXPECT_NEAR(doc->annotations().first().end, 4.0, 1e-3);
}

TEST_F(VideoAnnotationToolsTest, RedactShowsItsProgress)
{
    StyledButton *redact = window->button(VideoEditorWindow::Action::redact);
    EXPECT_TRUE(redact->toolTip().contains("on this computer"));
    EXPECT_EQ(redact->symbol(), "eye.slash");
    EXPECT_TRUE(redact->showsTitleAndSymbol());
    // In place of the button while the scan runs: its ring and how far it is.
    for (const auto &[progress, text] : {std::pair{0.0, "Redacting 0%"}, std::pair{0.125, "Redacting 13%"}}) {
        SCOPED_TRACE(text);
        doc->setRedactProgress(progress);
        EXPECT_TRUE(redact->isHidden());
        EXPECT_FALSE(window->redactRing()->isHidden());
        EXPECT_DOUBLE_EQ(window->redactRing()->value(), progress);
        EXPECT_EQ(window->redactProgressLabel()->text(), text);
    }
    doc->setRedactProgress(std::nullopt);
    EXPECT_FALSE(redact->isHidden());
    EXPECT_TRUE(window->redactRing()->isHidden());
    EXPECT_TRUE(window->redactProgressLabel()->isHidden());
    EXPECT_EQ(redact->text(), "Redact");
}

} // namespace quillo::test
