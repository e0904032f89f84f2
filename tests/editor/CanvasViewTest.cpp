// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasView.h"
#include "annotation/EditorDocument.h"
#include "backgrounds/Composer.h"
#include "core/OverlayPreferences.h"
#include "editor/CanvasScrollView.h"
#include "editor/EditorTestSupport.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowController.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace quillo::test {
namespace {

class CanvasViewTest : public ::testing::Test
{
protected:
    CanvasViewTest()
    {
        editor = world.manager->open(*EditorWorld::capture({400, 300}, 1, QColor(40, 120, 200)));
        editor->window().resize(1240, 800);
    }

    EditorDocument &doc() { return editor->doc(); }
    CanvasView &canvas() { return editor->canvas(); }

    // The document's edit, shown at once (the canvas would otherwise animate the size).
    void settle()
    {
        canvas().applyLayout(editor->canvas().composer().makeCompositionLayout(doc()));
        QCoreApplication::processEvents();
        canvas().applyLayout(editor->canvas().composer().makeCompositionLayout(doc()));
    }

    void zoomTo(double magnification)
    {
        editor->scroll().setMagnification(magnification);
        ASSERT_EQ(canvas().magnification(), magnification);
    }

    Annotation addRect()
    {
        const Annotation rect = Annotation::make(Tool::rect, {10, 10}, {60, 40}, 0xFF0000, StrokeSize::m);
        doc().add(rect);
        doc().setSelection(rect.id);
        return rect;
    }

    // Within a step of smoothing.
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    }

    QColor pixelAt(QPointF widgetPoint)
    {
        const QImage shot = canvas().grab().toImage();
        const double ratio = shot.devicePixelRatio();
        return shot.pixelColor((widgetPoint * ratio).toPoint());
    }

    EditorWorld world;
    EditorWindowController *editor = nullptr;
};

// Behind a transparent screenshot the one checkerboard of the scroll view shows, as it does beside the
// canvas: the canvas paints no second one over it (which would darken it and shift its squares).
TEST(CanvasCheckerboardTest, ATransparentShotShowsTheScrollViewsOneCheckerboard)
{
    EditorWorld world;
    EditorWindowController *editor =
        world.manager->open(*EditorWorld::capture({200, 100}, 1, QColor(Qt::transparent)));
    BackgroundPresetData off = editor->doc().state().background;
    off.enabled = false;
    editor->doc().setBackground(off, QStringLiteral("Background"));
    editor->window().resize(1240, 800);
    QCoreApplication::processEvents();
    editor->canvas().applyLayout(editor->canvas().composer().makeCompositionLayout(editor->doc()));
    editor->scroll().setMagnification(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->canvas().size(), QSize(200, 100));
    QWidget *viewport = editor->scroll().viewport();
    const QRect canvas(editor->canvas().mapTo(viewport, QPoint(0, 0)), editor->canvas().size());
    ASSERT_GT(canvas.width(), 64);
    ASSERT_GT(canvas.left(), 64) << "room beside the canvas to compare with";
    const QImage shown = viewport->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // Four probes over the canvas, each against the point of the same square 64 points to its left.
    for (const QPoint offset : {QPoint(3, 3), QPoint(11, 3), QPoint(3, 11), QPoint(11, 11)}) {
        const QPoint inside =
            QPoint(canvas.left() + 16 * 2 - canvas.left() % 16, canvas.top() + 16 * 2 - canvas.top() % 16) +
            offset;
        ASSERT_TRUE(canvas.contains(inside));
        const QPoint beside = inside - QPoint(64 + 16 * ((inside.x() - canvas.left()) / 16), 0);
        ASSERT_FALSE(canvas.contains(beside));
        SCOPED_TRACE(QStringLiteral("at %1,%2").arg(inside.x()).arg(inside.y()).toStdString());
        EXPECT_EQ(QColor(shown.pixel((inside * ratio))), QColor(shown.pixel(beside * ratio)));
    }
}

TEST_F(CanvasViewTest, MapsWidgetCanvasAndImagePoints)
{
    BackgroundPresetData recipe = doc().state().background;
    recipe.enabled = true;
    recipe.padding = 64;
    doc().setBackground(recipe, QStringLiteral("Background"));
    EditorState grown = doc().state();
    grown.expansion = EdgeInsets{10, 20, 0, 0};
    doc().commit(grown, QStringLiteral("Grow"), doc().state());
    settle();
    const QRectF content = canvas().layoutInfo().content;
    ASSERT_GT(content.x(), 0);

    struct Case
    {
        const char *name;
        std::function<void()> zoom;
    };
    const Case cases[] = {
        {"zoom 1", [this] { zoomTo(1); }},
        {"zoom 2", [this] { zoomTo(2); }},
        {"after a re-fit",
         [this] {
             editor->window().resize(700, 500);
             editor->refit();
             ASSERT_EVENTUALLY_EQ(editor->scroll().magnification(), editor->ui().zoom());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.zoom();
        const double m = canvas().magnification();
        EXPECT_EQ(canvas().size(), (canvas().canvasSize() * m).toSize());
        const QPointF image(30, 40);
        const QPointF expectedCanvas(content.x() + 20 + 30, content.y() + 10 + 40);
        EXPECT_EQ(canvas().viewPoint(image), expectedCanvas);
        const QPointF widget = expectedCanvas * m;
        EXPECT_EQ(canvas().canvasPoint(widget), expectedCanvas);
        const QPointF back = canvas().imagePoint(canvas().canvasPoint(widget));
        EXPECT_NEAR(back.x(), image.x(), 1e-9);
        EXPECT_NEAR(back.y(), image.y(), 1e-9);
    }
}

TEST_F(CanvasViewTest, DrawsTheCompositionAndKeepsHandlesTheirScreenSize)
{
    const Annotation rect = addRect();
    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        zoomTo(zoom);
        EXPECT_TRUE(
            near(pixelAt(canvas().widgetPoint(canvas().viewPoint({200, 200}))), QColor(40, 120, 200)));
        const QPointF corner = canvas().widgetPoint(canvas().viewPoint(rect.start));
        EXPECT_EQ(pixelAt(corner), QColor(Qt::white)) << "the handle's disc";
        // Seven screen points out the nine-point handle has ended, at every zoom.
        EXPECT_TRUE(near(pixelAt(corner - QPointF(5, 5)), QColor(40, 120, 200)));
    }
}

TEST_F(CanvasViewTest, CursorTellsWhatAPressWouldDo)
{
    const Annotation rect = addRect();
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QPointF imagePoint;
        Qt::CursorShape cursor;
    };
    const auto tool = [this](Tool t) {
        return [this, t] {
            doc().setTool(t);
            doc().setSelection(std::nullopt);
            editor->ui().setCrop(std::nullopt);
        };
    };
    const auto selectedWith = [this, rect](Tool t) {
        return [this, rect, t] {
            doc().setTool(t);
            doc().setSelection(rect.id);
            editor->ui().setCrop(std::nullopt);
        };
    };
    const auto cropping = [this] { editor->ui().setCrop(QRectF(100, 100, 200, 150)); };
    for (double m : {1.0, 2.0}) {
        zoomTo(m);
        const Case cases[] = {
            {"drawing tool", tool(Tool::rect), {200, 200}, Qt::CrossCursor},
            {"text tool", tool(Tool::text), {200, 200}, Qt::IBeamCursor},
            {"select over a stroke", tool(Tool::select), {35, 10}, Qt::OpenHandCursor},
            {"select within 4 screen points of it",
             tool(Tool::select),
             {35, 10 + 3.5 / m},
             Qt::OpenHandCursor},
            {"select inside an outline", tool(Tool::select), {35, 25}, Qt::ArrowCursor},
            {"select over nothing", tool(Tool::select), {200, 200}, Qt::ArrowCursor},
            {"right-middle handle", selectedWith(Tool::rect), {60 + 6 / m, 25}, Qt::SizeHorCursor},
            {"top-left handle", selectedWith(Tool::text), {10, 10 - 5 / m}, Qt::SizeFDiagCursor},
            {"away from the handles the tool decides", selectedWith(Tool::text), {35, 25}, Qt::IBeamCursor},
            {"crop corner 14 screen points away", cropping, {100 + 14 / m, 100}, Qt::SizeFDiagCursor},
            {"crop top-right corner", cropping, {300, 100 + 10 / m}, Qt::SizeBDiagCursor},
            {"inside the crop 15 screen points away", cropping, {100 + 15 / m, 100}, Qt::OpenHandCursor},
            {"outside the crop", cropping, {50, 50}, Qt::CrossCursor},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 at zoom %2").arg(QLatin1String(c.name)).arg(m).toStdString());
            c.arrange();
            EXPECT_EQ(canvas().cursorAt(canvas().viewPoint(c.imagePoint)), c.cursor);
        }
    }
}

TEST_F(CanvasViewTest, CursorOfEachDrag)
{
    using Type = CanvasView::DragKind::Type;
    const struct
    {
        CanvasView::DragKind drag;
        Qt::CursorShape cursor;
    } cases[] = {
        {{Type::handle, 0}, Qt::SizeFDiagCursor},
        {{Type::handle, 1}, Qt::SizeVerCursor},
        {{Type::handle, 2}, Qt::SizeBDiagCursor},
        {{Type::handle, 3}, Qt::SizeHorCursor},
        {{Type::handle, 4}, Qt::SizeFDiagCursor},
        {{Type::handle, 6}, Qt::SizeBDiagCursor},
        {{Type::handle, 9}, Qt::SizeHorCursor},
        {{Type::handle, -3}, Qt::SizeFDiagCursor},
        {{Type::cropHandle, 1}, Qt::SizeBDiagCursor},
        {{Type::cropHandle, 2}, Qt::SizeFDiagCursor},
        {{Type::endpoint}, Qt::PointingHandCursor},
        {{Type::control}, Qt::PointingHandCursor},
        {{Type::create}, Qt::CrossCursor},
        {{Type::cropNew}, Qt::CrossCursor},
        {{Type::move}, Qt::ClosedHandCursor},
        {{Type::cropMove}, Qt::ClosedHandCursor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.drag.type) * 100 + c.drag.index);
        EXPECT_EQ(CanvasView::cursorFor(c.drag), c.cursor);
    }
}

TEST_F(CanvasViewTest, MeasureGuidesFollowOptionOverAFlatArea)
{
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    for (int x = 120; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            picture.setPixelColor(x, y, Qt::black);
    world.manager->removeEditor(editor);
    editor = world.manager->open(*CaptureResult::create(picture, 1, CaptureResult::Kind::area));
    zoomTo(1);
    doc().setTool(Tool::measure);
    const auto hover = [this](QPointF image, Qt::KeyboardModifiers modifiers) {
        const QPointF widget = canvas().widgetPoint(canvas().viewPoint(image));
        QMouseEvent move(QEvent::MouseMove, widget, canvas().mapToGlobal(widget), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QApplication::sendEvent(&canvas(), &move);
    };

    hover({50, 50}, Qt::AltModifier);
    ASSERT_EQ(canvas().edgeMeasures().size(), 2);
    EXPECT_EQ(canvas().edgeMeasures()[0].start, QPointF(0, 50.5));
    EXPECT_EQ(canvas().edgeMeasures()[0].end, QPointF(120, 50.5));
    EXPECT_EQ(canvas().edgeMeasures()[0].tool, Tool::measure);

    const QUuid first = canvas().edgeMeasures()[0].id;
    hover({50.3, 50.2}, Qt::AltModifier);
    EXPECT_EQ(canvas().edgeMeasures()[0].id, first) << "the same segments keep the guides";

    canvas().updateEdgeMeasures(false);
    EXPECT_TRUE(canvas().edgeMeasures().isEmpty()) << "releasing Option";
    hover({300, 50}, Qt::AltModifier);
    EXPECT_TRUE(canvas().edgeMeasures().isEmpty()) << "outside the image";
    hover({50, 50}, Qt::AltModifier);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas(), &leave);
    EXPECT_TRUE(canvas().edgeMeasures().isEmpty()) << "leaving the canvas";
    EXPECT_FALSE(canvas().hoverPoint().has_value());
}

TEST_F(CanvasViewTest, ReactsOnceToABatchOfChangesAndAnimatesACommittedResize)
{
    QSignalSpy reactions(&canvas(), &CanvasView::layoutReacted);
    doc().setTool(Tool::ellipse);
    doc().setTool(Tool::text);
    editor->ui().setCrop(QRectF(0, 0, 10, 10));
    editor->ui().setCrop(QRectF(0, 0, 10, 10));
    ASSERT_EVENTUALLY_EQ(reactions.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(reactions.size(), 1);

    BackgroundPresetData recipe = doc().state().background;
    recipe.enabled = false;
    doc().setBackground(recipe, QStringLiteral("Background"));
    settle();
    EXPECT_EQ(canvas().canvasSize(), QSizeF(400, 300));
    doc().crop(QRectF(0, 0, 200, 100));
    ASSERT_EVENTUALLY_TRUE(canvas().isAnimatingLayout());
    ASSERT_EVENTUALLY_TRUE(!canvas().isAnimatingLayout());
    EXPECT_EQ(canvas().canvasSize(), QSizeF(200, 100));
}

TEST_F(CanvasViewTest, ARotationTurnsBackIntoPlaceAboutTheCentre)
{
    doc().rotate(true);
    ASSERT_EVENTUALLY_TRUE(canvas().isReorienting());
    const QPointF centre = QRectF(canvas().rect()).center();
    const QTransform turn = canvas().reorientTransform();
    EXPECT_NEAR(turn.map(centre).x(), centre.x(), 1e-6);
    EXPECT_NEAR(turn.map(centre).y(), centre.y(), 1e-6);
    EXPECT_GT(turn.m12(), 0) << "a right turn starts turned clockwise";
    ASSERT_EVENTUALLY_TRUE(!canvas().isReorienting());
    EXPECT_TRUE(canvas().reorientTransform().isIdentity());
}

TEST_F(CanvasViewTest, AMouseMoveEndsTouchModeUnlessAlwaysOn)
{
    const auto move = [this] {
        QMouseEvent event(QEvent::MouseMove, QPointF(20, 20), canvas().mapToGlobal(QPointF(20, 20)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    };
    canvas().setTouchMode(true);
    world.prefs.overlay().setTouchControls(TouchControls::always);
    move();
    EXPECT_TRUE(canvas().touchMode());
    world.prefs.overlay().setTouchControls(TouchControls::automatic);
    move();
    EXPECT_FALSE(canvas().touchMode());
}

} // namespace
} // namespace quillo::test
