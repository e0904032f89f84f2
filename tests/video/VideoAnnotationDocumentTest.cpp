// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace quillo {
namespace {

VideoAnnotation timed(Tool tool, QPointF from, QPointF to, double start = 0, double end = 3)
{
    return {Annotation::make(tool, from, to, 0xFF0000, StrokeSize::m), start, end};
}

struct VideoAnnotationDocumentTest : ::testing::Test
{
    VideoAnnotationDocument document{EditorSettings{}, 2};
    QUndoStack &undo = *document.undoStack();
};

TEST(VideoAnnotationVisibility, FiveMillisecondsEarlyNeverAtTheEnd)
{
    const struct
    {
        double time;
        bool visible;
    } cases[] = {{1.994, false}, {1.996, true}, {2.0, true}, {3.999, true}, {4.0, false}};
    VideoAnnotationDocument document(EditorSettings{}, 1);
    document.setAnnotations({timed(Tool::rect, {0, 0}, {5, 5}, 2, 4)});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        document.setTime(c.time);
        EXPECT_EQ(document.visibleAnnotations().size(), c.visible ? 1 : 0);
    }
}

TEST(VideoAnnotationSpan, ThreeSecondsKeptInsideTheMovie)
{
    const struct
    {
        const char *name;
        double duration, time, start, end;
    } cases[] = {
        {"not configured", 0, 0, 0, 0.1},     {"shorter than a tenth", 0.05, 0, 0, 0.05},
        {"shorter than three", 2, 1.5, 0, 2}, {"near the end", 10, 9, 7, 10},
        {"before the start", 10, -1, 0, 3},   {"in the middle", 10, 4, 4, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [start, end] = VideoAnnotationDocument::newAnnotationSpan(c.duration, c.time);
        EXPECT_DOUBLE_EQ(start, c.start);
        EXPECT_DOUBLE_EQ(end, c.end);
        EXPECT_LT(start, end);
    }
}

TEST_F(VideoAnnotationDocumentTest, AddingIsOneNamedStepThatSelectsAndUndoClearsTheSelection)
{
    const VideoAnnotation arrow = timed(Tool::arrow, {0, 0}, {50, 0});
    document.add(arrow);
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), "Add Arrow");
    EXPECT_EQ(document.selection(), arrow.shape.id);
    EXPECT_EQ(document.revision(), 1);

    undo.undo();
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_EQ(document.selection(), std::nullopt);
    EXPECT_EQ(document.revision(), 2);

    undo.redo();
    ASSERT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(document.annotations().first(), arrow);
    EXPECT_EQ(document.selection(), std::nullopt);
    EXPECT_EQ(undo.undoText(), "Add Arrow");
}

TEST_F(VideoAnnotationDocumentTest, DeletingTheSelectedOneClearsTheSelectionAndUnknownIdsLeaveNoStep)
{
    const VideoAnnotation rect = timed(Tool::rect, {0, 0}, {10, 10});
    document.add(rect);
    document.remove(QUuid::createUuid());
    document.update(timed(Tool::rect, {1, 1}, {2, 2}), "Move");
    document.update(rect, "Move");
    EXPECT_EQ(undo.count(), 1);

    document.remove(rect.shape.id);
    EXPECT_EQ(undo.count(), 2);
    EXPECT_EQ(undo.undoText(), "Delete");
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_EQ(document.selection(), std::nullopt);
}

TEST_F(VideoAnnotationDocumentTest, StyleOperationsSetTheCurrentValueAndChangeOnlyWhatTheSelectionTakes)
{
    const VideoAnnotation arrow = timed(Tool::arrow, {0, 0}, {100, 0});
    const VideoAnnotation rect = timed(Tool::rect, {0, 0}, {10, 10});
    struct Case
    {
        const char *name;
        std::optional<VideoAnnotation> selected;
        std::function<void(VideoAnnotationDocument &)> apply;
        QString step; // empty: no undo step
        std::function<bool(const VideoAnnotationDocument &)> holds;
    };
    const Case cases[] = {
        {"ink with nothing selected", std::nullopt, [](auto &d) { d.applyInk(0x00FF00); }, "",
         [](const auto &d) { return d.ink() == 0x00FF00; }},
        {"ink the selection has already", rect, [](auto &d) { d.applyInk(0xFF0000); }, "",
         [](const auto &d) { return d.ink() == 0xFF0000; }},
        {"ink recolours the selection", rect, [](auto &d) { d.applyInk(0x0000FF); }, "Color",
         [](const auto &d) { return d.annotations().first().shape.color == 0x0000FF; }},
        {"stroke of the selection", rect, [](auto &d) { d.applyStroke(StrokeSize::l); }, "Stroke",
         [](const auto &d) { return d.annotations().first().shape.stroke == StrokeSize::l; }},
        {"curved arrow gets the default handle", arrow,
         [](auto &d) { d.applyArrowStyle(ArrowStyle::curved); }, "Arrow Style",
         [](const auto &d) {
             const Annotation &s = d.annotations().first().shape;
             return s.arrowStyle == ArrowStyle::curved && s.control == QPointF(50, 25);
         }},
        {"arrow style on a rectangle", rect, [](auto &d) { d.applyArrowStyle(ArrowStyle::curved); }, "",
         [](const auto &d) { return d.arrowStyle() == ArrowStyle::curved; }},
        {"text preset on an arrow", arrow, [](auto &d) { d.applyTextPreset(TextPreset::mono); }, "",
         [](const auto &d) { return d.textPreset() == TextPreset::mono; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoAnnotationDocument doc(EditorSettings{}, 1);
        if (c.selected)
            doc.setAnnotations({*c.selected});
        doc.setSelection(c.selected ? std::optional(c.selected->shape.id) : std::nullopt);
        c.apply(doc);
        EXPECT_EQ(doc.undoStack()->count(), c.step.isEmpty() ? 0 : 1);
        if (!c.step.isEmpty()) {
            EXPECT_EQ(doc.undoStack()->undoText(), c.step);
        }
        EXPECT_TRUE(c.holds(doc));
    }
}

TEST_F(VideoAnnotationDocumentTest, ADragIsOneStepAndADragThatChangedNothingIsNone)
{
    const VideoAnnotation rect = timed(Tool::rect, {0, 0}, {10, 10});
    document.add(rect);
    document.endLiveChange("Move"); // never began
    EXPECT_EQ(undo.count(), 1);

    VideoAnnotation moved = rect;
    document.beginLiveChange();
    for (int step = 1; step <= 3; ++step) {
        moved.shape.offset(5, 0);
        document.setAnnotations({moved});
        document.beginLiveChange(); // a second begin keeps the first base
    }
    document.endLiveChange("Move");
    EXPECT_EQ(undo.count(), 2);
    EXPECT_EQ(undo.undoText(), "Move");
    EXPECT_FALSE(document.liveBase());
    undo.undo();
    EXPECT_EQ(document.annotations().first(), rect);
    undo.redo();

    document.beginLiveChange();
    document.setAnnotations({timed(Tool::rect, {9, 9}, {9, 9})});
    document.setAnnotations({moved});
    document.endLiveChange("Move");
    EXPECT_EQ(undo.count(), 2);
    EXPECT_FALSE(document.liveBase());
}

TEST_F(VideoAnnotationDocumentTest, EqualValuesAreNotChanges)
{
    const VideoAnnotation rect = timed(Tool::rect, {0, 0}, {10, 10});
    struct Case
    {
        const char *name;
        void (VideoAnnotationDocument::*signal)();
        std::function<void(VideoAnnotationDocument &)> set;
    };
    const Case cases[] = {
        {"annotations", &VideoAnnotationDocument::annotationsChanged,
         [&](auto &d) { d.setAnnotations({rect}); }},
        {"selection", &VideoAnnotationDocument::selectionChanged,
         [&](auto &d) { d.setSelection(rect.shape.id); }},
        {"tool", &VideoAnnotationDocument::toolChanged, [](auto &d) { d.setTool(Tool::blur); }},
        {"ink", &VideoAnnotationDocument::inkChanged, [](auto &d) { d.setInk(0x123456); }},
        {"stroke", &VideoAnnotationDocument::strokeChanged, [](auto &d) { d.setStroke(StrokeSize::s); }},
        {"arrow style", &VideoAnnotationDocument::arrowStyleChanged,
         [](auto &d) { d.setArrowStyle(ArrowStyle::tapered); }},
        {"text preset", &VideoAnnotationDocument::textPresetChanged,
         [](auto &d) { d.setTextPreset(TextPreset::plain); }},
        {"time", &VideoAnnotationDocument::timeChanged, [](auto &d) { d.setTime(1.25); }},
        {"duration", &VideoAnnotationDocument::durationChanged, [](auto &d) { d.setDuration(9); }},
        {"playing", &VideoAnnotationDocument::isPlayingChanged, [](auto &d) { d.setIsPlaying(true); }},
        {"redaction progress", &VideoAnnotationDocument::redactProgressChanged,
         [](auto &d) { d.setRedactProgress(0.5); }},
        {"size", &VideoAnnotationDocument::sizeChanged,
         [](auto &d) {
             d.setSize({640, 360});
         }},
        {"revision", &VideoAnnotationDocument::revisionChanged, [](auto &d) { d.setRevision(4); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoAnnotationDocument doc(EditorSettings{}, 1);
        QSignalSpy spy(&doc, c.signal);
        c.set(doc);
        c.set(doc);
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(VideoAnnotationDocumentTest, StartsWithTheSettingsStyleAndTheSelectTool)
{
    EditorSettings settings;
    settings.defaultInk = 0x112233;
    settings.defaultStroke = StrokeSize::l;
    settings.defaultArrowStyle = ArrowStyle::tapered;
    const VideoAnnotationDocument doc(settings, 1);
    EXPECT_EQ(doc.tool(), Tool::select);
    EXPECT_EQ(doc.ink(), 0x112233u);
    EXPECT_EQ(doc.stroke(), StrokeSize::l);
    EXPECT_EQ(doc.arrowStyle(), ArrowStyle::tapered);
    EXPECT_EQ(doc.textPreset(), TextPreset::bold);
    EXPECT_EQ(doc.stage(), nullptr);
}

TEST_F(VideoAnnotationDocumentTest, ConfiguringGivesTheStageTheMoviesPixelsAndRefusesSizesThatAreNoPicture)
{
    document.configure(1920, 1081, 12.5);
    ASSERT_NE(document.stage(), nullptr);
    EXPECT_EQ(document.stage()->state().image.size(), QSize(1920, 1081));
    EXPECT_DOUBLE_EQ(document.stage()->scale(), 2);
    EXPECT_DOUBLE_EQ(document.size().width(), 960);
    EXPECT_DOUBLE_EQ(document.size().height(), 540.5);
    EXPECT_DOUBLE_EQ(document.duration(), 12.5);

    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char *name;
        double width, height;
    } refused[] = {{"not a number", std::nan(""), 100},
                   {"infinite", 100, inf},
                   {"above the largest side", 16385, 100},
                   {"negative", -4, 100}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        VideoAnnotationDocument doc(EditorSettings{}, 1);
        doc.configure(c.width, c.height, 3);
        EXPECT_EQ(doc.stage(), nullptr);
        EXPECT_EQ(doc.duration(), 0);
    }
    VideoAnnotationDocument tiny(EditorSettings{}, 1);
    tiny.configure(0.2, 0.4, 1);
    ASSERT_NE(tiny.stage(), nullptr);
    EXPECT_EQ(tiny.stage()->state().image.size(), QSize(1, 1));
}

} // namespace
} // namespace quillo
