// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Editing on the stage as a user does it: drags that create, move and resize, keys, and inline text, each
// leaving its named undo step (or none).
#include "video/VideoStageFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo::test {

using VideoOverlayEditingTest = VideoStageFixture;

TEST_F(VideoOverlayEditingTest, CreateDragsKeepOnlyShapesBigEnough)
{
    struct Case
    {
        const char *name;
        Tool tool;
        QPointF from;
        QPointF to;
        const char *step; // null: nothing added
    };
    const Case cases[] = {
        {"an arrow of 5 points", Tool::arrow, {100, 100}, {105, 100}, nullptr},
        {"an arrow of 6 points", Tool::arrow, {100, 100}, {106, 100}, "Add Arrow"},
        {"a rectangle 100 by 3", Tool::rect, {100, 100}, {200, 103}, nullptr},
        {"a rectangle 4 by 4", Tool::rect, {100, 100}, {104, 104}, "Add Rectangle"},
        {"a pixelate patch drawn up and left", Tool::pixelate, {200, 150}, {120, 60}, "Add Pixelate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc.setTool(c.tool);
        doc.setSelection(std::nullopt);
        const qsizetype before = doc.annotations().size();
        const int steps = doc.undoStack()->count();
        drag(c.from, c.to);
        EXPECT_FALSE(overlay->draft());
        if (!c.step) {
            EXPECT_EQ(doc.annotations().size(), before);
            EXPECT_EQ(doc.undoStack()->count(), steps);
            continue;
        }
        ASSERT_EQ(doc.annotations().size(), before + 1);
        EXPECT_EQ(lastStep(), c.step);
        const VideoAnnotation &added = doc.annotations().last();
        EXPECT_EQ(doc.selection(), added.shape.id);
        EXPECT_EQ(added.shape.start, c.from);
        EXPECT_EQ(added.shape.end, c.to);
        EXPECT_EQ(added.start, 0);
        EXPECT_EQ(added.end, 3);
    }
}

TEST_F(VideoOverlayEditingTest, ADrawingToolDrawsOverAnUnselectedShapeAndMovesTheSelectedOne)
{
    const VideoAnnotation box = place(make(Tool::rect, {100, 50}, {200, 150}));
    doc.setTool(Tool::rect);
    drag({100, 100}, {150, 130});
    ASSERT_EQ(doc.annotations().size(), 2) << "a new rectangle on top";
    EXPECT_EQ(lastStep(), "Add Rectangle");

    doc.setSelection(box.shape.id);
    drag({100, 100}, {120, 110});
    EXPECT_EQ(lastStep(), "Move");
    EXPECT_EQ(doc.annotation(box.shape.id)->shape.start, QPointF(120, 60));
    EXPECT_EQ(doc.annotation(box.shape.id)->shape.end, QPointF(220, 160));
    EXPECT_EQ(doc.annotation(box.shape.id)->start, box.start) << "a move on the stage keeps the span";
}

TEST_F(VideoOverlayEditingTest, AClickWithoutMovingLeavesNoStep)
{
    const VideoAnnotation box = place(make(Tool::pixelate, {100, 50}, {200, 150}));
    click({150, 100});
    EXPECT_EQ(doc.selection(), box.shape.id);
    EXPECT_EQ(doc.undoStack()->count(), 0);
}

TEST_F(VideoOverlayEditingTest, DraggingACornerPastTheFixedOneFlipsTheBox)
{
    const VideoAnnotation box = place(make(Tool::rect, {100, 50}, {200, 150}));
    doc.setSelection(box.shape.id);
    drag({200, 150}, {50, 20});
    EXPECT_EQ(lastStep(), "Resize");
    const Annotation resized = doc.annotation(box.shape.id)->shape;
    EXPECT_EQ(resized.start, QPointF(100, 50)) << "corner 0 stays";
    EXPECT_EQ(resized.end, QPointF(50, 20));
}

TEST_F(VideoOverlayEditingTest, AnEndpointDragResetsACurvedArrowsBend)
{
    VideoAnnotation arrow = make(Tool::arrow, {50, 100}, {250, 100});
    arrow.shape.arrowStyle = ArrowStyle::curved;
    arrow.shape.control = QPointF(150, 20);
    place(arrow);
    doc.setSelection(arrow.shape.id);
    drag({250, 100}, {250, 180});
    const Annotation bent = doc.annotation(arrow.shape.id)->shape;
    EXPECT_EQ(bent.end, QPointF(250, 180));
    ASSERT_TRUE(bent.control);
    EXPECT_EQ(*bent.control, bent.defaultControl());
    EXPECT_EQ(lastStep(), "Resize");
}

TEST_F(VideoOverlayEditingTest, KeysNudgeDeleteDeselectAndChooseTools)
{
    const VideoAnnotation box = place(make(Tool::rect, {100, 50}, {200, 150}));
    doc.setSelection(box.shape.id);
    key(overlay, Qt::Key_Right);
    key(overlay, Qt::Key_Down, Qt::ShiftModifier);
    key(overlay, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(doc.annotation(box.shape.id)->shape.start, QPointF(101, 59));
    EXPECT_EQ(doc.undoStack()->count(), 3) << "one Nudge step per press";
    EXPECT_EQ(lastStep(), "Nudge");

    doc.setTool(Tool::arrow);
    key(overlay, Qt::Key_Escape);
    EXPECT_FALSE(doc.selection()) << "the first Escape only deselects";
    EXPECT_EQ(doc.tool(), Tool::arrow);
    key(overlay, Qt::Key_Escape);
    EXPECT_EQ(doc.tool(), Tool::select);

    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QString text;
        Tool expected;
    };
    const Case cases[] = {
        {"r", {}, "r", Tool::rect},
        {"Shift+V is not a tool key", Qt::ShiftModifier, "V", Tool::rect},
        {"Caps Lock V is", {}, "V", Tool::select},
        {"Ctrl+B is not", Qt::ControlModifier, "b", Tool::select},
        {"b", {}, "b", Tool::blur},
        {"x", {}, "x", Tool::pixelate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        key(overlay, QKeySequence(c.text.toUpper())[0].key(), c.modifiers, c.text);
        EXPECT_EQ(doc.tool(), c.expected);
    }

    doc.setSelection(box.shape.id);
    key(overlay, Qt::Key_Backspace);
    EXPECT_FALSE(doc.annotation(box.shape.id));
    EXPECT_EQ(lastStep(), "Delete");
}

TEST_F(VideoOverlayEditingTest, SpaceAsksToPlayOnceAndArrowsWithoutSelectionPassOn)
{
    QSignalSpy play(overlay, &VideoAnnotationOverlay::togglePlayRequested);
    key(overlay, Qt::Key_Space, {}, " ");
    EXPECT_EQ(play.count(), 1);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, {});
    QApplication::sendEvent(overlay, &left);
    EXPECT_FALSE(left.isAccepted());
}

TEST_F(VideoOverlayEditingTest, TextIsCommittedCancelledClearedAndCommittedByAPress)
{
    doc.setTool(Tool::text);
    click({100, 100});
    QLineEdit *field = overlay->textField();
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "Intro");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(overlay->textField());
    ASSERT_EQ(doc.annotations().size(), 1);
    EXPECT_EQ(doc.annotations().first().shape.text, "Intro");
    EXPECT_EQ(lastStep(), "Add Text");
    EXPECT_EQ(doc.annotations().first().shape.start.x(), 100);

    click({100, 160});
    ASSERT_TRUE(overlay->textField());
    QTest::keyClicks(overlay->textField(), "Gone");
    QTest::keyClick(overlay->textField(), Qt::Key_Escape);
    EXPECT_FALSE(overlay->textField());
    EXPECT_EQ(doc.annotations().size(), 1) << "Escape drops a new text";

    click({250, 40});
    QTest::keyClicks(overlay->textField(), "Outro");
    click({300, 160}); // a press on the stage commits first, then starts the next text
    ASSERT_EQ(doc.annotations().size(), 2);
    EXPECT_EQ(doc.annotations().last().shape.text, "Outro");
    ASSERT_TRUE(overlay->textField());
    QTest::keyClick(overlay->textField(), Qt::Key_Escape);

    doc.setTool(Tool::select);
    const VideoAnnotation intro = doc.annotations().first();
    const QPointF inside = intro.shape.start + QPointF(10, 8);
    doubleClick(inside);
    ASSERT_TRUE(overlay->textField()) << "a double-click opens the text";
    EXPECT_EQ(overlay->textField()->text(), "Intro");
    overlay->textField()->clear();
    QTest::keyClick(overlay->textField(), Qt::Key_Return);
    EXPECT_FALSE(doc.annotation(intro.shape.id));
    EXPECT_EQ(lastStep(), "Delete");
}

TEST_F(VideoOverlayEditingTest, EditingAnExistingTextIsOneStep)
{
    doc.setTool(Tool::text);
    click({100, 100});
    QTest::keyClicks(overlay->textField(), "Intro");
    overlay->finishTextEditing();
    doc.setTool(Tool::select);
    const VideoAnnotation intro = doc.annotations().first();
    doubleClick(intro.shape.start + QPointF(10, 8));
    ASSERT_TRUE(overlay->textField());
    QTest::keyClicks(overlay->textField(), " part");
    QTest::keyClick(overlay->textField(), Qt::Key_Return);
    EXPECT_EQ(doc.annotation(intro.shape.id)->shape.text, "Intro part");
    EXPECT_EQ(lastStep(), "Edit Text");
    doc.undoStack()->undo();
    EXPECT_EQ(doc.annotation(intro.shape.id)->shape.text, "Intro");
}

} // namespace quillo::test
