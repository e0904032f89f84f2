// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/Annotation.h"
#include "annotation/EditorState.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace quillo;

namespace {

struct ToolRow
{
    Tool tool;
    const char *raw;
    const char *displayName;
    const char *symbol;
    const char *shortcut;
    const char *hint;
};

const ToolRow toolRows[] = {
    {Tool::select, "select", "Select", "cursorarrow", "V", "Click to select · drag to move · ⌫ deletes"},
    {Tool::rect, "rect", "Rectangle", "rectangle", "R", "Drag to draw · ⇧ square · Alt from center"},
    {Tool::filledRect, "filledRect", "Filled rectangle", "rectangle.fill", "⇧R",
     "Drag to draw · ⇧ square · Alt from center"},
    {Tool::ellipse, "ellipse", "Ellipse", "circle", "O", "Drag to draw · ⇧ circle"},
    {Tool::line, "line", "Line", "line.diagonal", "L", "Drag to draw · ⇧ snaps to 45°"},
    {Tool::arrow, "arrow", "Arrow", "arrow.up.right", "A", "Drag to draw an arrow · ⇧ snaps"},
    {Tool::text, "text", "Text", "textformat", "T", "Click to add text · ↩ commits · Esc cancels"},
    {Tool::counter, "counter", "Counter", "1.circle", "N", "Click to place the next number"},
    {Tool::highlighter, "highlighter", "Highlighter", "highlighter", "H", "Drag across text"},
    {Tool::pencil, "pencil", "Pencil", "pencil.tip", "P", "Draw freehand"},
    {Tool::pixelate, "pixelate", "Pixelate", "mosaic", "X", "Drag over sensitive content"},
    {Tool::blur, "blur", "Blur", "drop.halffull", "B", "Drag over sensitive content"},
    {Tool::spotlight, "spotlight", "Spotlight", "circle.lefthalf.filled", "S", "Drag to spotlight an area"},
    {Tool::magnify, "magnify", "Magnify", "plus.magnifyingglass", "Z",
     "Drag to draw a lens · click for a default one · drag its center dot to detach the source"},
    {Tool::measure, "measure", "Measure", "ruler", "M",
     "Drag to measure · ⇧ horizontal/vertical · hold Alt for distances to edges, Alt-click keeps them"},
    {Tool::sticker, "sticker", "Emoji", "face.smiling", "E", "Click to place the emoji · drag to size it"},
    {Tool::image, "image", "Image", "photo", "Ctrl+V", "Paste (Ctrl+V) or drop an image"},
};

TEST(ToolTest, everyToolCarriesItsFourTablesInDeclarationOrder)
{
    const QList<Tool> tools = enumCases<Tool>();
    ASSERT_EQ(tools.size(), 17);
    for (int i = 0; i < 17; ++i) {
        const ToolRow &row = toolRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(tools[i], row.tool);
        EXPECT_EQ(enumLabel(row.tool), QString::fromUtf8(row.raw));
        EXPECT_EQ(enumFromLabel<Tool>(QString::fromUtf8(row.raw)), row.tool);
        EXPECT_EQ(displayName(row.tool), QString::fromUtf8(row.displayName));
        EXPECT_EQ(symbolName(row.tool), QString::fromUtf8(row.symbol));
        EXPECT_EQ(shortcutKey(row.tool), QString::fromUtf8(row.shortcut));
        EXPECT_EQ(hint(row.tool), QString::fromUtf8(row.hint));
    }
}

TEST(ToolTest, onlyTheExactRawValueConverts)
{
    for (const char *text : {"Rect", "rectangle", "", " rect", "RECT", "Rectangle"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(enumFromLabel<Tool>(QString::fromUtf8(text)), std::nullopt);
    }
}

TEST(StyleEnumTest, rawValuesAreTheLabels)
{
    EXPECT_EQ(
        enumCases<TextPreset>(),
        (QList<TextPreset>{TextPreset::plain, TextPreset::bold, TextPreset::outlined, TextPreset::filled,
                           TextPreset::shadowed, TextPreset::mono, TextPreset::rounded}));
    const QStringList presetLabels{"Plain",    "Bold",      "Outlined", "Filled label",
                                   "Shadowed", "Monospace", "Rounded"};
    for (int i = 0; i < presetLabels.size(); ++i)
        EXPECT_EQ(enumLabel(enumCases<TextPreset>()[i]), presetLabels[i]);
    EXPECT_EQ(enumFromLabel<TextPreset>(u"Filled label"), TextPreset::filled);
    EXPECT_EQ(enumFromLabel<TextPreset>(u"filled"), std::nullopt);
    EXPECT_EQ(enumFromLabel<TextPreset>(u"mono"), std::nullopt);

    EXPECT_EQ(enumCases<BlurMode>(), (QList<BlurMode>{BlurMode::smooth, BlurMode::secure}));
    EXPECT_EQ(enumFromLabel<BlurMode>(u"Secure"), BlurMode::secure);
    EXPECT_EQ(enumFromLabel<BlurMode>(u"secure"), std::nullopt);

    EXPECT_EQ(enumCases<LensShape>(), (QList<LensShape>{LensShape::circle, LensShape::rounded}));
    EXPECT_EQ(enumLabel(LensShape::rounded), QStringLiteral("Rounded rectangle"));
    EXPECT_EQ(enumFromLabel<LensShape>(u"Rounded"), std::nullopt);
}

TEST(AnnotationTest, freshAnnotationsTakeTheCreationDefaults)
{
    const Annotation a = Annotation::make(Tool::arrow, {1, 2}, {3, 4}, 0xFF0000, StrokeSize::l);
    EXPECT_FALSE(a.control);
    EXPECT_TRUE(a.points.isEmpty());
    EXPECT_EQ(a.arrowStyle, ArrowStyle::standard);
    EXPECT_TRUE(a.text.isEmpty());
    EXPECT_EQ(a.textPreset, TextPreset::bold);
    EXPECT_EQ(a.blurMode, BlurMode::smooth);
    EXPECT_EQ(a.zoom, 2);
    EXPECT_EQ(a.lensShape, LensShape::circle);
    EXPECT_FALSE(a.imageID);
    EXPECT_NE(a.seed, 0u);

    const Annotation b = Annotation::make(Tool::arrow, {1, 2}, {3, 4}, 0xFF0000, StrokeSize::l);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.seed, b.seed);
}

TEST(AnnotationTest, defaultControlLiesAQuarterLengthToTheRightOfTheDirection)
{
    struct Case
    {
        const char *name;
        QPointF start, end, expected;
    };
    const Case cases[] = {
        {"rightwards", {0, 0}, {10, 0}, {5, 2.5}}, // y down: right of travel is below
        {"leftwards", {10, 0}, {0, 0}, {5, -2.5}}, {"downwards", {0, 0}, {0, 8}, {-2, 4}},
        {"diagonal", {2, 2}, {6, 6}, {3, 5}},      {"zero length", {7, -3}, {7, -3}, {7, -3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Annotation a;
        a.start = c.start;
        a.end = c.end;
        EXPECT_DOUBLE_EQ(a.defaultControl().x(), c.expected.x());
        EXPECT_DOUBLE_EQ(a.defaultControl().y(), c.expected.y());
    }
}

TEST(AnnotationTest, offsetMovesEveryPointAndKeepsControlPresence)
{
    Annotation plain;
    plain.start = {1, 1};
    plain.end = {2, 2};
    plain.offset(3, 4);
    EXPECT_EQ(plain.start, QPointF(4, 5));
    EXPECT_EQ(plain.end, QPointF(5, 6));
    EXPECT_FALSE(plain.control);

    Annotation withControl = plain;
    withControl.control = QPointF(0, 0);
    withControl.points = {{0, 0}, {1, 0}, {1, 1}};
    const Annotation before = withControl;
    withControl.offset(3, 4);
    ASSERT_TRUE(withControl.control);
    EXPECT_EQ(*withControl.control, QPointF(3, 4));
    EXPECT_EQ(withControl.points, (QList<QPointF>{{3, 4}, {4, 4}, {4, 5}}));
    EXPECT_EQ(withControl.color, before.color);
    EXPECT_EQ(withControl.id, before.id);
    EXPECT_EQ(withControl.seed, before.seed);
}

TEST(AnnotationTest, equalityComparesEveryFieldExactly)
{
    Annotation base = Annotation::make(Tool::magnify, {10, 10}, {50, 40}, 0x123456, StrokeSize::m);
    base.points = {{1, 1}};
    using Change = void (*)(Annotation &);
    const std::pair<const char *, Change> changes[] = {
        {"id", [](Annotation &a) { a.id = QUuid::createUuid(); }},
        {"tool", [](Annotation &a) { a.tool = Tool::rect; }},
        {"start by 1e-12", [](Annotation &a) { a.start.rx() += 1e-12; }},
        {"end", [](Annotation &a) { a.end.ry() += 1; }},
        {"control present", [](Annotation &a) { a.control = a.start; }},
        {"points length",
         [](Annotation &a) {
             a.points.append({2, 2});
         }},
        {"point by 1e-12", [](Annotation &a) { a.points[0].rx() += 1e-12; }},
        {"color", [](Annotation &a) { a.color = 0x123457; }},
        {"stroke", [](Annotation &a) { a.stroke = StrokeSize::s; }},
        {"arrowStyle", [](Annotation &a) { a.arrowStyle = ArrowStyle::curved; }},
        {"text", [](Annotation &a) { a.text = "x"; }},
        {"textPreset", [](Annotation &a) { a.textPreset = TextPreset::plain; }},
        {"blurMode", [](Annotation &a) { a.blurMode = BlurMode::secure; }},
        {"zoom", [](Annotation &a) { a.zoom = 2.0000000001; }},
        {"lensShape", [](Annotation &a) { a.lensShape = LensShape::rounded; }},
        {"imageID", [](Annotation &a) { a.imageID = QUuid::createUuid(); }},
        {"seed", [](Annotation &a) { a.seed += 1; }},
    };
    EXPECT_EQ(base, Annotation(base));
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        Annotation other = base;
        change(other);
        EXPECT_FALSE(other == base);
    }

    Annotation withControl = base;
    withControl.control = QPointF(1, 2);
    Annotation sameControl = withControl;
    EXPECT_EQ(withControl, sameControl);
    sameControl.control = QPointF(1, 2.0000000001);
    EXPECT_FALSE(withControl == sameControl);
}

TEST(EditorStateTest, equalityIsImageIdentityNotPixels)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    EditorState a;
    a.image = image;
    EditorState b = a;
    EXPECT_EQ(a, b);

    b.image = image.copy(); // same pixels, another object
    EXPECT_FALSE(a == b);

    const Annotation first = Annotation::make(Tool::rect, {0, 0}, {1, 1}, 0, StrokeSize::m);
    const Annotation second = Annotation::make(Tool::line, {0, 0}, {1, 1}, 0, StrokeSize::m);
    EditorState ordered = a;
    ordered.annotations = {first, second};
    EditorState swapped = a;
    swapped.annotations = {second, first};
    EXPECT_FALSE(ordered == swapped);

    EditorState expanded = a;
    expanded.expansion.bottom = 0.5;
    EXPECT_FALSE(a == expanded);

    EditorState background = a;
    background.background.enabled = false;
    EXPECT_FALSE(a == background);
}

} // namespace
