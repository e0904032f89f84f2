// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/EditorDocument.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillo;

namespace {

QImage filledImage(int width, int height, QColor color = Qt::white)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A 200 x 100 pt capture at scale 2.
std::shared_ptr<CaptureResult> capture(CaptureResult::Fields fields = {})
{
    return CaptureResult::create(filledImage(400, 200), 2, CaptureResult::Kind::area, fields);
}

Annotation make(Tool tool, QPointF start = {20, 20}, QPointF end = {60, 50})
{
    return Annotation::make(tool, start, end, 0xFF0000, StrokeSize::m);
}

QStringList ids(const EditorDocument &doc)
{
    QStringList list;
    for (const Annotation &a : doc.state().annotations)
        list.append(a.id.toString());
    return list;
}

class EditorDocumentTest : public ::testing::Test
{
protected:
    std::shared_ptr<CaptureResult> m_capture = capture();
    EditorDocument m_doc{*m_capture, EditorSettings{}};
};

TEST(EditorDocumentCreationTest, startsFromTheCaptureAndTheSettings)
{
    const QImage original = filledImage(40, 20, Qt::red);
    CaptureResult::Fields fields;
    fields.original = original;
    fields.historyID = QUuid::createUuid();
    fields.fileURL = QUrl::fromLocalFile("/tmp/shot.png");
    const auto source = CaptureResult::create(filledImage(60, 30), 2, CaptureResult::Kind::window, fields);
    EditorSettings settings;
    settings.defaultInk = 0x00FF00;
    settings.defaultStroke = StrokeSize::l;
    settings.defaultArrowStyle = ArrowStyle::tapered;

    const EditorDocument doc(*source, settings);
    EXPECT_TRUE(EditorState::sameImage(doc.state().image, original)); // before processing
    EXPECT_EQ(doc.scale(), 2);
    EXPECT_EQ(doc.kind(), CaptureResult::Kind::window);
    EXPECT_EQ(doc.historyID(), fields.historyID);
    EXPECT_EQ(doc.fileURL(), fields.fileURL);
    EXPECT_EQ(doc.ink(), 0x00FF00u);
    EXPECT_EQ(doc.stroke(), StrokeSize::l);
    EXPECT_EQ(doc.arrowStyle(), ArrowStyle::tapered);
    EXPECT_EQ(doc.textPreset(), TextPreset::bold);
    EXPECT_EQ(doc.highlighterColor(), 0xFFE45Cu);
    EXPECT_EQ(doc.sticker(), QString::fromUtf8("👍"));
    EXPECT_EQ(doc.revision(), 0);
    EXPECT_EQ(doc.state().expansion, EdgeInsets{});
    EXPECT_TRUE(doc.state().annotations.isEmpty());
    EXPECT_EQ(doc.pointSize(), QSizeF(20, 10));
    EXPECT_EQ(doc.undoStack()->undoLimit(), 0);
}

TEST(EditorDocumentCreationTest, toolComesFromTheLastToolOnlyWhenRemembered)
{
    struct Case
    {
        const char *name;
        bool remember;
        const char *lastTool;
        Tool expected;
    };
    const Case cases[] = {
        {"remembered pencil", true, "pencil", Tool::pencil},
        {"unknown name", true, "Pencil", Tool::arrow},
        {"empty name", true, "", Tool::arrow},
        {"not remembered", false, "pencil", Tool::arrow},
    };
    const auto source = capture();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditorSettings settings;
        settings.rememberLastTool = c.remember;
        settings.lastTool = QString::fromUtf8(c.lastTool);
        EXPECT_EQ(EditorDocument(*source, settings).tool(), c.expected);
    }
}

TEST(EditorDocumentCreationTest, backgroundAndPanelFollowCaptureThenSettings)
{
    BackgroundPresetData off;
    off.enabled = false;
    off.padding = 20;
    BackgroundPresetData last;
    last.enabled = false;
    last.gradientIndex = 7;

    struct Case
    {
        const char *name;
        std::optional<BackgroundPresetData> captured;
        std::optional<BackgroundPresetData> lastBackground;
        bool remember;
        bool panelSetting;
        bool expectPanel;
        double expectPadding;
        int expectGradient;
        bool expectEnabled;
    };
    const Case cases[] = {
        {"capture background opens the panel and enables it", off, last, false, false, true, 20, 2, true},
        {"last background, panel remembered open", std::nullopt, last, true, true, true, 64, 7, true},
        {"last background, panel remembered closed", std::nullopt, last, true, false, false, 64, 7, false},
        {"panel setting ignored when not remembered", std::nullopt, last, false, true, false, 64, 7, false},
        {"default background", std::nullopt, std::nullopt, true, false, false, 64, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = capture();
        source->setBackground(c.captured);
        EditorSettings settings;
        settings.lastBackground = c.lastBackground;
        settings.rememberBackgroundPanel = c.remember;
        settings.backgroundPanelOpen = c.panelSetting;
        const EditorDocument doc(*source, settings);
        EXPECT_EQ(doc.backgroundPanelOpen(), c.expectPanel);
        EXPECT_EQ(doc.state().background.padding, c.expectPadding);
        EXPECT_EQ(doc.state().background.gradientIndex, c.expectGradient);
        EXPECT_EQ(doc.state().background.enabled, c.expectEnabled);
    }
}

TEST_F(EditorDocumentTest, addUndoRedoSwapStatesUnderOneName)
{
    const EditorState before = m_doc.state();
    const Annotation arrow = make(Tool::arrow);
    m_doc.add(arrow);
    const EditorState after = m_doc.state();
    ASSERT_EQ(after.annotations.size(), 1);
    EXPECT_EQ(m_doc.undoStack()->undoText(), QStringLiteral("Add Arrow"));

    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state(), before);
    EXPECT_EQ(m_doc.undoStack()->redoText(), QStringLiteral("Add Arrow"));
    m_doc.undoStack()->redo();
    EXPECT_EQ(m_doc.state(), after);
    EXPECT_EQ(m_doc.undoStack()->undoText(), QStringLiteral("Add Arrow"));
    EXPECT_EQ(m_doc.revision(), 3);

    // Undo and redo alternate without limit.
    for (int i = 0; i < 5; ++i) {
        m_doc.undoStack()->undo();
        m_doc.undoStack()->redo();
    }
    EXPECT_EQ(m_doc.state(), after);
    EXPECT_EQ(m_doc.revision(), 13);
}

TEST_F(EditorDocumentTest, stepNamesFollowTheOperation)
{
    const Annotation a = make(Tool::sticker);
    const Annotation b = make(Tool::rect);
    struct Case
    {
        const char *expected;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Add Emoji", [&] { m_doc.add(a); }},
        {"Add Rectangle", [&] { m_doc.add(b); }},
        {"Send Back", [&] { m_doc.reorder(b.id, false); }},
        {"Bring Forward", [&] { m_doc.reorder(b.id, true); }},
        {"Duplicate", [&] { m_doc.duplicate(a.id); }},
        {"Delete", [&] { m_doc.remove(a.id); }},
        {"Recolor",
         [&] {
             Annotation changed = b;
             changed.color = 0x00FF00;
             m_doc.update(changed, "Recolor");
         }},
        {"Background",
         [&] {
             BackgroundPresetData g = m_doc.state().background;
             g.padding = 10;
             m_doc.setBackground(g, "Background");
         }},
        {"Add Image",
         [&] {
             m_doc.addImage(filledImage(8, 8), {40, 20}, {50, 50});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const int count = m_doc.undoStack()->count();
        c.run();
        EXPECT_EQ(m_doc.undoStack()->count(), count + 1);
        EXPECT_EQ(m_doc.undoStack()->undoText(), QString::fromUtf8(c.expected));
    }
}

TEST_F(EditorDocumentTest, operationsThatChangeNothingMakeNoStep)
{
    const Annotation a = make(Tool::rect);
    const Annotation b = make(Tool::ellipse);
    m_doc.add(a);
    m_doc.add(b);
    const int count = m_doc.undoStack()->count();
    const qint64 revision = m_doc.revision();
    const QUuid missing = QUuid::createUuid();

    m_doc.reorder(b.id, true);  // topmost forward
    m_doc.reorder(a.id, false); // bottommost backward
    m_doc.reorder(missing, true);
    m_doc.update(a, "Same");
    Annotation stranger = make(Tool::rect);
    m_doc.update(stranger, "Unknown");
    m_doc.remove(missing);
    m_doc.duplicate(missing);
    m_doc.setBackground(m_doc.state().background, "Same background");
    m_doc.endLiveChange("No live change");

    EXPECT_EQ(m_doc.undoStack()->count(), count);
    EXPECT_EQ(m_doc.revision(), revision);
    EXPECT_EQ(m_doc.selection(), std::nullopt);
}

TEST_F(EditorDocumentTest, reorderSwapsWithTheNeighbour)
{
    const Annotation a = make(Tool::rect), b = make(Tool::line), c = make(Tool::ellipse);
    m_doc.add(a);
    m_doc.add(b);
    m_doc.add(c);
    m_doc.reorder(a.id, true);
    EXPECT_EQ(ids(m_doc), (QStringList{b.id.toString(), a.id.toString(), c.id.toString()}));
    m_doc.reorder(c.id, false);
    EXPECT_EQ(ids(m_doc), (QStringList{b.id.toString(), c.id.toString(), a.id.toString()}));
}

TEST_F(EditorDocumentTest, aSecondSpotlightReplacesTheFirst)
{
    const Annotation first = make(Tool::spotlight);
    const Annotation rect = make(Tool::rect);
    const Annotation second = make(Tool::spotlight, {5, 5}, {15, 15});
    m_doc.add(first);
    m_doc.add(rect);
    m_doc.add(second);
    EXPECT_EQ(ids(m_doc), (QStringList{rect.id.toString(), second.id.toString()}));

    m_doc.undoStack()->undo();
    EXPECT_EQ(ids(m_doc), (QStringList{first.id.toString(), rect.id.toString()}));
}

TEST_F(EditorDocumentTest, addingGrowsTheCanvasToFitBoundsWithMargin)
{
    // Arrow from (-30, 50) to (100, 50), stroke M (w 4): its bounds reach x = -30 - 4, so left grows to 46.
    struct Case
    {
        const char *name;
        Tool tool;
        QPointF start, end;
        bool autoExpand;
        EdgeInsets expected;
    };
    const Case cases[] = {
        {"arrow reaching left", Tool::arrow, {-30, 50}, {100, 50}, true, {0, 46, 0, 0}},
        {"rect beyond bottom right", Tool::rect, {150, 80}, {210, 105}, true, {0, 0, 19, 24}},
        {"line above", Tool::line, {10, -10}, {50, 10}, true, {26, 6, 0, 0}},
        {"counter at the corner", Tool::counter, {0, 0}, {0, 0}, true, {27, 27, 0, 0}},
        {"inside with margin to spare", Tool::rect, {50, 40}, {60, 50}, true, {0, 0, 0, 0}},
        {"highlighter never grows", Tool::highlighter, {-30, 50}, {100, 50}, true, {0, 0, 0, 0}},
        {"pixelate never grows", Tool::pixelate, {-30, 50}, {100, 60}, true, {0, 0, 0, 0}},
        {"blur never grows", Tool::blur, {-30, 50}, {100, 60}, true, {0, 0, 0, 0}},
        {"spotlight never grows", Tool::spotlight, {-30, 50}, {100, 60}, true, {0, 0, 0, 0}},
        {"setting off", Tool::arrow, {-30, 50}, {100, 50}, false, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = capture();
        EditorSettings settings;
        settings.autoExpandCanvas = c.autoExpand;
        EditorDocument doc(*source, settings);
        doc.add(make(c.tool, c.start, c.end));
        const EdgeInsets &e = doc.state().expansion;
        EXPECT_DOUBLE_EQ(e.top, c.expected.top);
        EXPECT_DOUBLE_EQ(e.left, c.expected.left);
        EXPECT_DOUBLE_EQ(e.bottom, c.expected.bottom);
        EXPECT_DOUBLE_EQ(e.right, c.expected.right);
    }
}

TEST_F(EditorDocumentTest, expansionOnlyGrowsAndFollowsUndo)
{
    m_doc.add(make(Tool::rect, {-40, 20}, {10, 30})); // left 40 + 2 + 12
    EXPECT_DOUBLE_EQ(m_doc.state().expansion.left, 54);
    m_doc.add(make(Tool::rect, {-10, 20}, {10, 30}));
    EXPECT_DOUBLE_EQ(m_doc.state().expansion.left, 54);
    EXPECT_EQ(m_doc.canvasSize(), QSizeF(254, 100));
    m_doc.undoStack()->undo();
    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state().expansion, EdgeInsets{});
}

TEST_F(EditorDocumentTest, duplicateSelectsAnOffsetCopyWithANewSeed)
{
    Annotation pencil = make(Tool::pencil, {10, 10}, {10, 10});
    pencil.points = {{10, 10}, {20, 15}};
    m_doc.add(pencil);
    m_doc.duplicate(pencil.id);

    ASSERT_EQ(m_doc.state().annotations.size(), 2);
    const Annotation copy = m_doc.state().annotations.last();
    EXPECT_EQ(m_doc.selection(), copy.id);
    EXPECT_NE(copy.id, pencil.id);
    EXPECT_NE(copy.seed, pencil.seed);
    EXPECT_NE(copy.seed, 0u);
    EXPECT_EQ(copy.start, QPointF(22, 22));
    EXPECT_EQ(copy.points, (QList<QPointF>{{22, 22}, {32, 27}}));

    Annotation movedBack = copy;
    movedBack.offset(-12, -12);
    movedBack.seed = pencil.seed;
    EXPECT_FALSE(movedBack == pencil); // still another id
}

TEST_F(EditorDocumentTest, duplicatingASpotlightKeepsBoth)
{
    const Annotation spot = make(Tool::spotlight, {-50, 0}, {10, 10});
    m_doc.add(spot);
    m_doc.duplicate(spot.id);
    EXPECT_EQ(m_doc.state().annotations.size(), 2);
    EXPECT_EQ(m_doc.state().expansion, EdgeInsets{});
}

TEST_F(EditorDocumentTest, deletingTheSelectionClearsItAndUndoDoesNotReselect)
{
    const Annotation a = make(Tool::rect);
    m_doc.add(a);
    m_doc.setSelection(a.id);
    m_doc.remove(a.id);
    EXPECT_EQ(m_doc.selection(), std::nullopt);
    EXPECT_TRUE(m_doc.state().annotations.isEmpty());
    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state().annotations.size(), 1);
    EXPECT_EQ(m_doc.selection(), std::nullopt);

    // Undoing an add drops a selection of the added annotation.
    m_doc.setSelection(a.id);
    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.selection(), std::nullopt);
}

TEST_F(EditorDocumentTest, liveDragCommitsOneStepFromTheFirstBase)
{
    const Annotation a = make(Tool::rect);
    m_doc.add(a);
    const EditorState start = m_doc.state();
    const int count = m_doc.undoStack()->count();

    m_doc.beginLiveChange();
    m_doc.beginLiveChange(); // keeps the first base
    for (int step = 1; step <= 3; ++step) {
        EditorState next = m_doc.state();
        next.annotations[0].offset(5, 0);
        m_doc.setState(next);
        m_doc.setRevision(m_doc.revision() + 1);
        m_doc.beginLiveChange();
    }
    EXPECT_TRUE(m_doc.isLiveChanging());
    m_doc.endLiveChange("Move");
    EXPECT_FALSE(m_doc.isLiveChanging());
    EXPECT_EQ(m_doc.undoStack()->count(), count + 1);
    EXPECT_EQ(m_doc.undoStack()->undoText(), QStringLiteral("Move"));
    EXPECT_DOUBLE_EQ(m_doc.state().annotations[0].start.x(), 35);

    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state(), start);
}

TEST_F(EditorDocumentTest, liveDragBackToTheStartMakesNoStep)
{
    const Annotation a = make(Tool::rect);
    m_doc.add(a);
    const EditorState start = m_doc.state();
    const int count = m_doc.undoStack()->count();
    m_doc.beginLiveChange();
    EditorState moved = start;
    moved.annotations[0].offset(9, 9);
    m_doc.setState(moved);
    m_doc.setState(start);
    const qint64 revision = m_doc.revision();
    m_doc.endLiveChange("Move");
    EXPECT_EQ(m_doc.undoStack()->count(), count);
    EXPECT_EQ(m_doc.revision(), revision);
    EXPECT_EQ(m_doc.state(), start);
}

TEST_F(EditorDocumentTest, liveBackgroundCountsRevisionsAndEndsInOneStep)
{
    const BackgroundPresetData original = m_doc.state().background;
    QSignalSpy stateSpy(&m_doc, &EditorDocument::stateChanged);
    BackgroundPresetData g = original;
    for (double padding : {40.0, 30.0, 20.0}) {
        g.padding = padding;
        m_doc.setBackgroundLive(g);
    }
    EXPECT_EQ(m_doc.revision(), 3);
    EXPECT_EQ(stateSpy.count(), 3);
    EXPECT_EQ(m_doc.undoStack()->count(), 0);
    m_doc.endLiveChange("Padding");
    EXPECT_EQ(m_doc.undoStack()->count(), 1);
    EXPECT_EQ(m_doc.revision(), 4);
    m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state().background, original);
}

TEST_F(EditorDocumentTest, observedFieldsNotifyOnlyOnRealChange)
{
    QSignalSpy toolSpy(&m_doc, &EditorDocument::toolChanged);
    QSignalSpy zoomSpy(&m_doc, &EditorDocument::magnifyZoomChanged);
    QSignalSpy selectionSpy(&m_doc, &EditorDocument::selectionChanged);
    QSignalSpy stateSpy(&m_doc, &EditorDocument::stateChanged);
    m_doc.setTool(Tool::pencil);
    m_doc.setTool(Tool::pencil);
    m_doc.setMagnifyZoom(3);
    m_doc.setMagnifyZoom(3);
    const QUuid id = QUuid::createUuid();
    m_doc.setSelection(id);
    m_doc.setSelection(id);
    m_doc.setState(EditorState(m_doc.state()));
    EXPECT_EQ(toolSpy.count(), 1);
    EXPECT_EQ(zoomSpy.count(), 1);
    EXPECT_EQ(selectionSpy.count(), 1);
    EXPECT_EQ(stateSpy.count(), 0);
}

TEST_F(EditorDocumentTest, countersAreNumberedByPosition)
{
    const Annotation a = make(Tool::counter), b = make(Tool::counter), c = make(Tool::counter);
    m_doc.add(a);
    m_doc.add(make(Tool::rect));
    m_doc.add(b);
    m_doc.add(c);
    EXPECT_EQ(m_doc.counterNumber(a.id), 1);
    EXPECT_EQ(m_doc.counterNumber(b.id), 2);
    EXPECT_EQ(m_doc.counterNumber(c.id), 3);
    m_doc.remove(b.id);
    EXPECT_EQ(m_doc.counterNumber(c.id), 2);
    EXPECT_EQ(m_doc.counterNumber(m_doc.state().annotations[1].id), 1); // the rectangle
    EXPECT_EQ(m_doc.counterNumber(QUuid::createUuid()), 1);
    m_doc.reorder(c.id, false);
    m_doc.reorder(c.id, false);
    EXPECT_EQ(m_doc.counterNumber(c.id), 1);
    EXPECT_EQ(m_doc.counterNumber(a.id), 2);
}

TEST_F(EditorDocumentTest, addImageKeepsPixelsOutsideTheHistoryAndSelectsIt)
{
    const QImage pasted = filledImage(80, 40, Qt::blue);
    m_doc.setInk(0x112233);
    m_doc.addImage(pasted, {40, 20}, {100, 50});
    ASSERT_EQ(m_doc.state().annotations.size(), 1);
    const Annotation a = m_doc.state().annotations.first();
    EXPECT_EQ(a.tool, Tool::image);
    EXPECT_EQ(a.start, QPointF(80, 40));
    EXPECT_EQ(a.end, QPointF(120, 60));
    EXPECT_EQ(a.color, 0x112233u);
    ASSERT_TRUE(a.imageID);
    EXPECT_EQ(m_doc.selection(), a.id);
    EXPECT_EQ(m_doc.undoStack()->undoText(), QStringLiteral("Add Image"));
    m_doc.undoStack()->undo();
    EXPECT_TRUE(m_doc.state().annotations.isEmpty());
    EXPECT_TRUE(EditorState::sameImage(m_doc.images().value(*a.imageID), pasted));
}

TEST_F(EditorDocumentTest, historySharesPixelsBetweenSteps)
{
    const uchar *pixels = m_doc.state().image.constBits();
    for (int i = 0; i < 50; ++i)
        m_doc.add(make(Tool::rect, {double(i), 0}, {double(i) + 10, 10}));
    for (int i = 0; i < 50; ++i)
        m_doc.undoStack()->undo();
    EXPECT_EQ(m_doc.state().image.constBits(), pixels);
    for (int i = 0; i < 50; ++i)
        m_doc.undoStack()->redo();
    EXPECT_EQ(m_doc.state().image.constBits(), pixels);
    EXPECT_EQ(m_doc.state().annotations.size(), 50);
}

} // namespace
