// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one document holding every kind of annotation to <build>/screenshots/annotations.png for
// review, and checks that each kind left its mark.
#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLinearGradient>

using namespace quillo;
using namespace quillo::test;

namespace {

// A screenshot-like picture, 900 x 560 pt: a desktop gradient, a window with text lines and a photo.
QImage screenshot(double scale)
{
    QImage image(int(900 * scale), int(560 * scale), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.scale(scale, scale);
    QLinearGradient sky(0, 0, 900, 560);
    sky.setColorAt(0, QColor(0x3b, 0x82, 0xf6));
    sky.setColorAt(1, QColor(0x8b, 0x5c, 0xf6));
    p.fillRect(QRectF(0, 0, 900, 560), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 250));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(40, 40, 820, 480), 10, 10);
    p.fillRect(QRectF(40, 40, 820, 30), QColor(230, 230, 232));
    p.setPen(QColor(40, 40, 40));
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    for (int i = 0; i < 12; ++i)
        p.drawText(QPointF(70, 110 + 28 * i),
                   QStringLiteral("Line %1: account 4111-1111-1111-%2, token sk-live-%3")
                       .arg(i)
                       .arg(1000 + i)
                       .arg(i * 7919));
    QLinearGradient photo(560, 300, 820, 480);
    photo.setColorAt(0, QColor(255, 180, 60));
    photo.setColorAt(1, QColor(200, 40, 90));
    p.fillRect(QRectF(600, 330, 230, 160), photo);
    return image;
}

Annotation make(Tool tool, QPointF start, QPointF end, quint32 color = 0xFF3B30)
{
    return Annotation::make(tool, start, end, color, StrokeSize::m);
}

} // namespace

TEST(SampleDocumentTest, everyKindIsDrawn)
{
    const double scale = 2;
    RenderFixture fixture(screenshot(scale), scale);
    QList<Annotation> list;
    list.append(make(Tool::pixelate, {70, 92}, {330, 140}));
    Annotation smooth = make(Tool::blur, {340, 148}, {560, 196});
    list.append(smooth);
    Annotation secure = make(Tool::blur, {70, 200}, {330, 250});
    secure.blurMode = BlurMode::secure;
    list.append(secure);
    list.append(make(Tool::highlighter, {70, 290}, {380, 290}, 0xFFE45C));
    list.append(make(Tool::spotlight, {50, 80}, {590, 420}));
    list.append(make(Tool::rect, {600, 90}, {700, 150}));
    list.append(make(Tool::filledRect, {720, 90}, {840, 150}, 0x34C759));
    list.append(make(Tool::ellipse, {600, 170}, {700, 230}, 0x007AFF));
    list.append(make(Tool::line, {720, 170}, {840, 230}, 0xAF52DE));
    const ArrowStyle styles[] = {ArrowStyle::standard, ArrowStyle::tapered, ArrowStyle::curved,
                                 ArrowStyle::doubleHeaded};
    for (int i = 0; i < 4; ++i) {
        Annotation arrow = make(Tool::arrow, {600 + 60.0 * i, 300}, {640 + 60.0 * i, 250});
        arrow.arrowStyle = styles[i];
        list.append(arrow);
    }
    const TextPreset presets[] = {TextPreset::plain,  TextPreset::bold,     TextPreset::outlined,
                                  TextPreset::filled, TextPreset::shadowed, TextPreset::mono,
                                  TextPreset::rounded};
    for (int i = 0; i < 7; ++i) {
        Annotation text = make(Tool::text, {60 + 135.0 * (i % 4), 430 + 40.0 * (i / 4)}, {0, 0});
        text.textPreset = presets[i];
        text.text = enumLabel(presets[i]);
        list.append(text);
    }
    for (int i = 0; i < 3; ++i)
        list.append(make(Tool::counter, {620 + 40.0 * i, 350}, {0, 0}, i == 2 ? 0xFFFFFF : 0xFF3B30));
    Annotation pencil = make(Tool::pencil, {0, 0}, {0, 0}, 0xFF9500);
    for (int i = 0; i <= 40; ++i)
        pencil.points.append(QPointF(600 + 6.0 * i, 320 + 12 * std::sin(i / 3.0)));
    list.append(pencil);
    Annotation lens = make(Tool::magnify, {700, 370}, {830, 500}, 0xFFFFFF);
    lens.zoom = 3;
    lens.control = QPointF(120, 160);
    list.append(lens);
    Annotation rounded = make(Tool::magnify, {360, 30}, {480, 90}, 0x007AFF);
    rounded.lensShape = LensShape::rounded;
    list.append(rounded);
    list.append(make(Tool::measure, {40, 530}, {480, 530}, 0xFF3B30));
    list.append(make(Tool::measure, {870, 380}, {870, 420}, 0xFFFFFF));
    Annotation sticker = make(Tool::sticker, {500, 500}, {560, 550});
    sticker.text = QStringLiteral("\U0001F44D");
    list.append(sticker);
    for (const Annotation &a : list)
        fixture.add(a);
    fixture.document().addImage(filled(80, 50, QColor(0x5e, 0x5c, 0xe6)), {40, 25}, {800, 40});

    const QImage picture = fixture.render();
    const QString folder = QStringLiteral(QUILLO_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/annotations.png")));
    // Shapes, arrows, counters and the lens at full size, for a close look at edges and shadows.
    EXPECT_TRUE(picture.copy(1150, 150, 650, 900).save(folder + QStringLiteral("/annotations-detail.png")));

    // Every kind changed some pixel of its own area.
    const QImage plain = RenderFixture(screenshot(scale), scale).render();
    for (const Annotation &a : fixture.document().state().annotations) {
        SCOPED_TRACE(enumLabel(a.tool).toStdString());
        const QRect area = QRectF(AnnotationGeometry::bounds(a, scale, {}).topLeft() * scale,
                                  AnnotationGeometry::bounds(a, scale, {}).size() * scale)
                               .toAlignedRect()
                               .intersected(picture.rect());
        EXPECT_NE(picture.copy(area), plain.copy(area));
    }
}
