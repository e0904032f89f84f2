// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/DocumentTransforms.h"
#include "annotation/AnnotationGeometry.h"
#include "annotation/EditorDocument.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillo;

namespace {

constexpr QRgb marker = 0xFFFF0000;

// width x height pixels, white, with one red pixel at `at`.
QImage markedImage(int width, int height, QPoint at)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setPixel(at, marker);
    return image;
}

std::shared_ptr<CaptureResult> capture(const QImage &image, double scale)
{
    return CaptureResult::create(image, scale, CaptureResult::Kind::area);
}

Annotation make(Tool tool, QPointF start, QPointF end)
{
    return Annotation::make(tool, start, end, 0xFF0000, StrokeSize::m);
}

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// One annotation of every kind, with a control where the kind uses one.
QList<Annotation> everyKind()
{
    QList<Annotation> list;
    for (Tool tool : enumCases<Tool>()) {
        if (tool == Tool::select)
            continue;
        Annotation a = make(tool, {10, 20}, {70, 45});
        if (tool == Tool::arrow || tool == Tool::magnify)
            a.control = QPointF(30, 80);
        if (tool == Tool::pencil)
            a.points = {{10, 20}, {15, 22}, {40, 30}, {70, 45}};
        if (tool == Tool::text)
            a.text = QStringLiteral("Label");
        if (tool == Tool::sticker)
            a.text = QString::fromUtf8("👍");
        list.append(a);
    }
    return list;
}

bool keepsUprightBox(Tool tool)
{
    return tool == Tool::text || tool == Tool::sticker || tool == Tool::image;
}

QRectF uprightBox(const Annotation &a)
{
    if (a.tool == Tool::text) {
        const QSizeF size = AnnotationGeometry::textSize(a);
        return QRectF(a.start, QSizeF(size.width() + 12, size.height() + 6));
    }
    return QRectF(a.start, a.end).normalized();
}

struct TransformCase
{
    const char *name;
    std::function<void(QList<Annotation> &, const QSizeF &)> remap;
    std::function<QPointF(QPointF)> expected; // for a 200 x 100 pt image
};

const QSizeF imageSize(200, 100);

const TransformCase transformCases[] = {
    {"rotate clockwise",
     [](QList<Annotation> &l, const QSizeF &s) {
         DocumentTransforms::remapAnnotationsForRotation(l, true, s);
     },
     [](QPointF p) { return QPointF(100 - p.y(), p.x()); }},
    {"rotate counter-clockwise",
     [](QList<Annotation> &l, const QSizeF &s) {
         DocumentTransforms::remapAnnotationsForRotation(l, false, s);
     },
     [](QPointF p) { return QPointF(p.y(), 200 - p.x()); }},
    {"flip horizontal",
     [](QList<Annotation> &l, const QSizeF &s) { DocumentTransforms::remapAnnotationsForFlip(l, true, s); },
     [](QPointF p) { return QPointF(200 - p.x(), p.y()); }},
    {"flip vertical",
     [](QList<Annotation> &l, const QSizeF &s) { DocumentTransforms::remapAnnotationsForFlip(l, false, s); },
     [](QPointF p) { return QPointF(p.x(), 100 - p.y()); }},
};

TEST(DocumentTransformsTest, everyKindIsRemappedByThePointRule)
{
    const QList<Annotation> before = everyKind();
    for (const TransformCase &t : transformCases) {
        QList<Annotation> after = before;
        t.remap(after, imageSize);
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Annotation &was = before[i];
            const Annotation &now = after[i];
            SCOPED_TRACE(std::string(t.name) + " / " + enumLabel(was.tool).toStdString());
            EXPECT_EQ(now.id, was.id);
            EXPECT_EQ(now.control.has_value(), was.control.has_value());
            if (keepsUprightBox(was.tool)) {
                const QRectF oldBox = uprightBox(was);
                const QRectF newBox = uprightBox(now);
                EXPECT_NEAR(newBox.width(), oldBox.width(), 1e-9);
                EXPECT_NEAR(newBox.height(), oldBox.height(), 1e-9);
                expectPoint(newBox.center(), t.expected(oldBox.center()));
                continue;
            }
            expectPoint(now.start, t.expected(was.start));
            expectPoint(now.end, t.expected(was.end));
            if (was.control)
                expectPoint(*now.control, t.expected(*was.control));
            ASSERT_EQ(now.points.size(), was.points.size());
            for (qsizetype k = 0; k < was.points.size(); ++k)
                expectPoint(now.points[k], t.expected(was.points[k]));
        }
    }
}

TEST(DocumentTransformsTest, aPastedImageKeepsItsSizeWhenTurned)
{
    QList<Annotation> list{make(Tool::image, {20, 30}, {60, 50})}; // 40 x 20 pt
    DocumentTransforms::remapAnnotationsForRotation(list, true, imageSize);
    const QRectF box = QRectF(list[0].start, list[0].end).normalized();
    EXPECT_EQ(box.size(), QSizeF(40, 20));
    expectPoint(box.center(), QPointF(100 - 40, 40));
}

TEST(DocumentTransformsTest, turnsAndFlipsRoundTrip)
{
    const QList<Annotation> original = everyKind();
    const QSizeF turned(imageSize.height(), imageSize.width());

    QList<Annotation> list = original;
    DocumentTransforms::remapAnnotationsForRotation(list, false, imageSize);
    DocumentTransforms::remapAnnotationsForRotation(list, true, turned);
    for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(enumLabel(original[i].tool).toStdString());
        expectPoint(list[i].start, original[i].start);
        expectPoint(list[i].end, original[i].end);
    }
    EXPECT_EQ(list, original); // whole numbers map exactly

    for (bool horizontal : {true, false}) {
        QList<Annotation> flipped = original;
        DocumentTransforms::remapAnnotationsForFlip(flipped, horizontal, imageSize);
        DocumentTransforms::remapAnnotationsForFlip(flipped, horizontal, imageSize);
        EXPECT_EQ(flipped, original);
    }

    const EdgeInsets e{1, 2, 3, 4};
    EXPECT_EQ(DocumentTransforms::rotatedExpansion(e, true), (EdgeInsets{2, 3, 4, 1}));
    EXPECT_EQ(DocumentTransforms::rotatedExpansion(DocumentTransforms::rotatedExpansion(e, false), true), e);
    EXPECT_EQ(DocumentTransforms::flippedExpansion(e, true), (EdgeInsets{1, 4, 3, 2}));
    EXPECT_EQ(DocumentTransforms::flippedExpansion(e, false), (EdgeInsets{3, 2, 1, 4}));
}

TEST(DocumentTransformsTest, aDefaultArrowHandleIsRecomputedNotMirrored)
{
    QList<Annotation> list{make(Tool::arrow, {0, 0}, {100, 0})};
    list[0].arrowStyle = ArrowStyle::curved;
    DocumentTransforms::remapAnnotationsForFlip(list, true, imageSize);
    EXPECT_FALSE(list[0].control);
    // Mirrored direction: from (200, 0) to (100, 0); the handle stays on its right-hand side (above).
    expectPoint(list[0].defaultControl(), QPointF(150, -25));
}

TEST(DocumentTransformsTest, cropRectangleIsWholePointsClippedAndAtLeastFour)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        {"rounded outward", {10.4, 10.6, 99.2, 49.1}, QRectF(10, 10, 100, 50)},
        {"3.5 wide straddling whole numbers", {0.5, 0, 3.5, 10}, QRectF(0, 0, 4, 10)},
        {"exactly 3 wide", {0, 0, 3, 10}, std::nullopt},
        {"exactly 4 high", {0, 0, 10, 4}, QRectF(0, 0, 10, 4)},
        {"clipped to the image", {-20, 90, 50, 40}, QRectF(0, 90, 30, 10)},
        {"wholly to the right", {210, 0, 40, 40}, std::nullopt},
        {"sliver at the right edge", {197, 0, 40, 40}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentTransforms::cropRect(c.rect, imageSize), c.expected);
    }
}

TEST(DocumentCropTest, cropsPixelsMovesAnnotationsAndClearsExpansion)
{
    const auto source = capture(markedImage(400, 200, {20, 20}), 2);
    EditorDocument doc(*source, EditorSettings{});
    doc.add(make(Tool::rect, {-50, 20}, {60, 50})); // grows the canvas
    ASSERT_NE(doc.state().expansion, EdgeInsets{});
    Annotation far = make(Tool::line, {190, 90}, {195, 95});
    doc.add(far);
    const auto selected = doc.state().annotations[0].id;
    doc.setSelection(selected);
    QSignalSpy transformSpy(&doc, &EditorDocument::transformed);

    doc.crop({10.4, 10.6, 99.2, 49.1});
    EXPECT_EQ(doc.undoStack()->undoText(), QStringLiteral("Crop"));
    EXPECT_EQ(doc.state().image.size(), QSize(200, 100));
    EXPECT_EQ(doc.state().image.pixel(0, 0), marker);
    EXPECT_EQ(doc.state().image.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(doc.state().expansion, EdgeInsets{});
    EXPECT_EQ(doc.state().annotations[0].start, QPointF(-60, 10));
    EXPECT_EQ(doc.state().annotations[1].start, QPointF(180, 80)); // outside now, but kept
    EXPECT_EQ(doc.selection(), selected);
    EXPECT_EQ(transformSpy.count(), 0);
}

TEST(DocumentCropTest, refusedCropsMakeNoStep)
{
    const auto source = capture(markedImage(400, 200, {0, 0}), 2);
    EditorDocument doc(*source, EditorSettings{});
    for (const QRectF &rect : {QRectF(0, 0, 3, 50), QRectF(250, 0, 40, 40), QRectF(10, 10, 20, 0)}) {
        doc.crop(rect);
        EXPECT_EQ(doc.undoStack()->count(), 0);
    }
}

TEST(DocumentRotateTest, rotatesImageAnnotationsAndExpansionInOneStep)
{
    const auto source = capture(markedImage(400, 200, {0, 0}), 2);
    EditorDocument doc(*source, EditorSettings{});
    EditorState seeded = doc.state();
    seeded.annotations = {make(Tool::arrow, {0, 0}, {200, 100})};
    seeded.expansion = {1, 2, 3, 4};
    doc.commit(seeded, "Seed", doc.state());
    const EditorState before = doc.state();
    QSignalSpy transformSpy(&doc, &EditorDocument::transformed);

    doc.rotate(true);
    const EditorState rotated = doc.state();
    EXPECT_EQ(doc.undoStack()->undoText(), QStringLiteral("Rotate Right"));
    EXPECT_EQ(doc.pointSize(), QSizeF(100, 200));
    EXPECT_EQ(rotated.image.pixel(199, 0), marker); // old top-left is now top-right
    EXPECT_EQ(rotated.annotations[0].start, QPointF(100, 0));
    EXPECT_EQ(rotated.annotations[0].end, QPointF(0, 200));
    EXPECT_EQ(rotated.expansion, (EdgeInsets{2, 3, 4, 1}));
    ASSERT_EQ(transformSpy.count(), 1);
    EXPECT_EQ(transformSpy.at(0).at(0).value<EditorDocument::TransformKind>(),
              EditorDocument::TransformKind::rotateRight);

    doc.undoStack()->undo();
    EXPECT_EQ(doc.state(), before); // the same image object comes back
    doc.undoStack()->redo();
    EXPECT_EQ(doc.state(), rotated);
    EXPECT_EQ(transformSpy.count(), 1);
}

TEST(DocumentRotateTest, eachCommandIsNamedAndReported)
{
    struct Case
    {
        const char *name;
        std::function<void(EditorDocument &)> run;
        EditorDocument::TransformKind kind;
        QPoint markerAt; // where pixel (0, 0) of a 4 x 2 image goes
    };
    const Case cases[] = {
        {"Rotate Left",
         [](EditorDocument &d) { d.rotate(false); },
         EditorDocument::TransformKind::rotateLeft,
         {0, 3}},
        {"Rotate Right",
         [](EditorDocument &d) { d.rotate(true); },
         EditorDocument::TransformKind::rotateRight,
         {1, 0}},
        {"Flip Horizontal",
         [](EditorDocument &d) { d.flip(true); },
         EditorDocument::TransformKind::flipH,
         {3, 0}},
        {"Flip Vertical",
         [](EditorDocument &d) { d.flip(false); },
         EditorDocument::TransformKind::flipV,
         {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = capture(markedImage(4, 2, {0, 0}), 1);
        EditorDocument doc(*source, EditorSettings{});
        QSignalSpy spy(&doc, &EditorDocument::transformed);
        c.run(doc);
        EXPECT_EQ(doc.undoStack()->undoText(), QString::fromUtf8(c.name));
        EXPECT_EQ(doc.state().image.pixel(c.markerAt), marker);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<EditorDocument::TransformKind>(), c.kind);
    }
}

TEST(DocumentRotateTest, rotateThenBackRestoresAnnotationsAndExpansion)
{
    const auto source = capture(markedImage(400, 200, {0, 0}), 2);
    EditorDocument doc(*source, EditorSettings{});
    EditorState seeded = doc.state();
    seeded.annotations = everyKind();
    seeded.expansion = {1, 2, 3, 4};
    doc.commit(seeded, "Seed", doc.state());

    doc.rotate(false);
    doc.rotate(true);
    EXPECT_EQ(doc.state().annotations, seeded.annotations);
    EXPECT_EQ(doc.state().expansion, seeded.expansion);
    EXPECT_EQ(doc.state().image.pixel(0, 0), marker);
}

TEST(DocumentRotateTest, aNullImageIsLeftAlone)
{
    const auto source = capture(QImage(), 1);
    EditorDocument doc(*source, EditorSettings{});
    QSignalSpy spy(&doc, &EditorDocument::transformed);
    doc.rotate(true);
    doc.flip(false);
    doc.crop({0, 0, 10, 10});
    EXPECT_EQ(doc.undoStack()->count(), 0);
    EXPECT_EQ(spy.count(), 0);
}

} // namespace
