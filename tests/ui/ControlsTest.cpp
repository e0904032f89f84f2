// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CheckmarkShape.h"
#include "ui/ColorWell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/IconButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/ModeTile.h"
#include "ui/SegmentButton.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

struct ButtonCase
{
    const char *name;
    std::function<std::unique_ptr<ButtonStyle>()> make;
    qreal disabledOpacity;
};

const std::vector<ButtonCase> &buttonCases()
{
    static const std::vector<ButtonCase> cases = {
        {"ghost", [] { return std::make_unique<GhostButtonStyle>(8, 28, false); }, 0.45},
        {"gradient", [] { return std::make_unique<GradientButtonStyle>(8, 28, 14); }, 0.45},
        {"icon", [] { return std::make_unique<IconButtonStyle>(28, false); }, 0.4},
    };
    return cases;
}

TEST(ButtonStyles, DisabledButtonsDrawAtTheirReducedOpacity)
{
    for (const ButtonCase &c : buttonCases()) {
        SCOPED_TRACE(c.name);
        StyledButton button(c.make(), QStringLiteral("Save"));
        EXPECT_DOUBLE_EQ(button.currentOpacity(), 1.0);
        button.setEnabled(false);
        EXPECT_DOUBLE_EQ(button.currentOpacity(), c.disabledOpacity);
    }
    ModeTile tile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), false, true);
    EXPECT_DOUBLE_EQ(tile.currentOpacity(), 0.4);
}

TEST(ButtonStyles, GradientHoverBrightensOnlyWhenEnabledAndNotPressed)
{
    StyledButton button(std::make_unique<GradientButtonStyle>(), QStringLiteral("Open"));
    const QColor rest = button.currentFill();
    EXPECT_EQ(rest, Theme::highlight());
    button.showState(true, false);
    EXPECT_GT(button.currentFill().lightnessF(), rest.lightnessF());
    button.showState(true, true);
    EXPECT_EQ(Theme::hexFromColor(button.currentFill()), Theme::hexFromColor(Theme::accentPressed()));
    button.setEnabled(false);
    button.showState(true, false);
    EXPECT_EQ(button.currentFill(), rest);
}

TEST(ButtonStyles, FillsPerStateAndKind)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<ButtonStyle>()> make;
        QColor rest, hovered, pressed;
    };
    const QColor clear(Qt::transparent);
    const Case cases[] = {
        {"ghost", [] { return std::make_unique<GhostButtonStyle>(8, 28, false); }, clear, Theme::fill(),
         Theme::fillStrong()},
        {"bordered ghost", [] { return std::make_unique<GhostButtonStyle>(8, 28, true); }, Theme::fill(),
         Theme::fill(), Theme::fillStrong()},
        {"icon", [] { return std::make_unique<IconButtonStyle>(28, false); }, clear, Theme::fill(),
         Theme::fill()},
        {"active icon", [] { return std::make_unique<IconButtonStyle>(28, true); }, Theme::accentTint(),
         Theme::accentTint(), Theme::accentTint()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StyledButton button(c.make(), QString());
        EXPECT_EQ(button.currentFill().alpha(), c.rest.alpha());
        if (c.rest.alpha()) {
            EXPECT_EQ(button.currentFill(), c.rest);
        }
        button.showState(true, false);
        EXPECT_EQ(button.currentFill(), c.hovered);
        button.showState(true, true);
        EXPECT_EQ(button.currentFill(), c.pressed);
    }
}

TEST(ButtonStyles, PressingAnIconButtonShrinksItAndReleasingSpringsBack)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    StyledButton button(std::make_unique<IconButtonStyle>(28, false), QString());
    button.setSymbol(QStringLiteral("trash"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_DOUBLE_EQ(button.currentScale(), 1.0);
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(button.currentScale() - 0.94) < 1e-9; }, 2000));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(button.currentScale() - 1.0) < 1e-9; }, 2000));
    qunsetenv("QUILLO_REDUCE_MOTION");
}

TEST(ModeTileRules, DisabledTileIgnoresClicksAndHoverAndSaysComingLater)
{
    ModeTile tile(QStringLiteral("rectangle.dashed"), QStringLiteral("Area"), false, true);
    tile.resize(tile.sizeHint());
    tile.show();
    QSignalSpy clicks(&tile, &QAbstractButton::clicked);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Coming later"));
    tile.showState(true, false);
    EXPECT_EQ(tile.currentFill().alpha(), 0);
    tile.setDisabled(false);
    EXPECT_EQ(tile.toolTip(), QStringLiteral("Area"));
    EXPECT_EQ(tile.currentFill(), Theme::fill());
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_GE(tile.width(), 56);
    EXPECT_GE(tile.height(), 50);

    ModeTile active(QStringLiteral("macwindow.on.rectangle"), QStringLiteral("Window"), true, false);
    active.showState(true, false);
    EXPECT_EQ(active.currentFill(), Theme::accentTint());
}

TEST(SliderTicks, HighlightedTickIsTheRoundedValue)
{
    struct Case
    {
        const char *name;
        double value;
        int count;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"half rounds away from zero", 2.5, 4, 3},
        {"below half", 1.49, 4, 1},
        {"first", 0.0, 4, 0},
        {"last", 3.0, 4, 3},
        {"rounds past the last", 3.5, 4, std::nullopt},
        {"negative", -0.6, 4, std::nullopt},
        {"no ticks", 0.0, 0, std::nullopt},
        {"not a number", std::nan(""), 4, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HSlider::highlightedTick(c.value, c.count), c.expected);
    }
}

TEST(SliderEditing, EditingEndsOncePerDragAndNotForProgramChanges)
{
    HSlider slider(1, 0, 3, 1.0,
                   {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")},
                   240);
    slider.show();
    QSignalSpy ended(&slider, &HSlider::editingEnded);
    QSignalSpy changed(&slider, &HSlider::valueChanged);
    slider.setValue(2);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(slider.tickLabels().size(), 4);
    EXPECT_EQ(slider.width(), 240);

    QSlider *knob = slider.slider();
    QStyleOptionSlider option;
    option.initFrom(knob);
    option.orientation = Qt::Horizontal;
    option.minimum = knob->minimum();
    option.maximum = knob->maximum();
    option.sliderPosition = knob->sliderPosition();
    option.sliderValue = knob->value();
    const QRect handle =
        knob->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, knob);
    QPoint at = handle.center();
    QTest::mousePress(knob, Qt::LeftButton, {}, at);
    for (int step = 0; step < 6; ++step) {
        at -= QPoint(12, 0);
        QTest::mouseMove(knob, at);
    }
    QTest::mouseRelease(knob, Qt::LeftButton, {}, at);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_GT(changed.count(), 0);
    EXPECT_LT(slider.value(), 2);
    EXPECT_EQ(std::fmod(slider.value(), 1.0), 0.0) << "a stepped slider only takes whole steps";
}

TEST(SliderEditing, ANonPositiveStepMeansContinuous)
{
    for (const double step : {0.0, -1.0}) {
        SCOPED_TRACE(step);
        HSlider slider(0.25, 0, 1, step);
        EXPECT_GT(slider.slider()->maximum(), 100);
        EXPECT_DOUBLE_EQ(slider.value(), 0.25);
        slider.slider()->setValue(slider.slider()->maximum() / 2);
        EXPECT_NEAR(slider.value(), 0.5, 1e-9);
    }
}

TEST(Segmented, SelectionNotAmongTheOptionsSelectsNoSegment)
{
    const auto label = [](const QVariant &v) { return v.toString().toUpper(); };
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill);
        HSegmented segmented({QStringLiteral("png"), QStringLiteral("jpeg")}, QStringLiteral("heic"), label,
                             fill);
        EXPECT_EQ(segmented.selectedIndex(), -1);
        for (QAbstractButton *segment : segmented.segments()) {
            const auto *own = qobject_cast<SegmentButton *>(segment);
            EXPECT_FALSE(own ? own->isSelected() : segment->isChecked());
        }
        QSignalSpy chosen(&segmented, &HSegmented::selectionChanged);
        segmented.segments()[1]->click();
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("jpeg"));
        segmented.segments()[1]->click();
        EXPECT_EQ(chosen.count(), 1) << "choosing the chosen segment again is no change";
        EXPECT_EQ(segmented.segments()[0]->text(), QStringLiteral("PNG"));
    }
}

TEST(Segmented, OneOptionFillsTheWholeWidth)
{
    HSegmented segmented(
        {1}, 1, [](const QVariant &v) { return v.toString(); }, true);
    segmented.resize(300, 30);
    segmented.show();
    ASSERT_EQ(segmented.segments().size(), 1);
    EXPECT_TRUE(qobject_cast<SegmentButton *>(segmented.segments()[0])->isSelected());
    EXPECT_EQ(segmented.segments()[0]->width(), 300 - 4);
}

TEST(Segmented, LongCaptionsShrinkToEightyPercentThenTruncate)
{
    SegmentButton segment(QStringLiteral("A rather long caption for a segment"), false);
    const qreal natural = Theme::systemFont(13).pointSizeF();
    const qreal roomy = segment.sizeHint().width();
    EXPECT_DOUBLE_EQ(segment.fittedFont(roomy).pointSizeF(), natural);
    EXPECT_EQ(segment.fittedText(roomy), segment.text());
    EXPECT_LT(segment.fittedFont(roomy * 0.9).pointSizeF(), natural);
    EXPECT_GE(segment.fittedFont(roomy * 0.9).pointSizeF(), natural * 0.85);
    EXPECT_EQ(segment.fittedText(roomy * 0.9), segment.text());
    EXPECT_DOUBLE_EQ(segment.fittedFont(roomy * 0.4).pointSizeF(), natural * SegmentButton::minimumTextScale);
    EXPECT_TRUE(segment.fittedText(roomy * 0.4).endsWith(QChar(0x2026)));
}

TEST(ColorWellRules, SelectionRingAndSize)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    ColorWell well(0xFFFFFF, false, 20);
    EXPECT_EQ(well.sizeHint(), QSize(24, 24));
    EXPECT_EQ(well.ringWidth(), 0);
    well.setSelected(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(well.ringWidth() - ColorWell::selectedRingWidth) < 1e-9; }, 2000));
    well.resize(well.sizeHint());
    QImage image(well.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    well.render(&image, {}, {}, QWidget::DrawChildren);
    // On white, the white disc is visible only by its faint dark edge; the centre stays white.
    struct Probe
    {
        const char *name;
        QPoint at;
        std::function<bool(const QColor &)> holds;
    };
    const QColor accent = Theme::accent();
    const auto isAccent = [accent](const QColor &c) {
        return std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40 &&
               std::abs(c.blue() - accent.blue()) < 40;
    };
    const Probe probes[] = {
        {"centre", {12, 12}, [](const QColor &c) { return c == QColor(Qt::white); }},
        {"disc edge, left",
         {2, 12},
         [](const QColor &c) { return c.lightness() < 250 && c.lightness() > 200; }},
        {"disc edge, top",
         {12, 2},
         [](const QColor &c) { return c.lightness() < 250 && c.lightness() > 200; }},
        {"selection ring, left", {0, 12}, isAccent},
        {"selection ring, bottom", {12, 23}, isAccent},
        {"outside the ring", {0, 0}, [](const QColor &c) { return c == QColor(Qt::white); }},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.name);
        EXPECT_TRUE(probe.holds(image.pixelColor(probe.at)))
            << image.pixelColor(probe.at).name().toStdString();
    }
    qunsetenv("QUILLO_REDUCE_MOTION");
}

TEST(Checkmark, TrimDrawsTheTickFromItsStart)
{
    const QRectF box(0, 0, 10, 10);
    EXPECT_TRUE(CheckmarkShape::trimmed(box, 0).isEmpty());
    const QPainterPath full = CheckmarkShape::path(box);
    ASSERT_EQ(full.elementCount(), 3);
    EXPECT_EQ(QPointF(full.elementAt(0)), QPointF(0, 5.5));
    EXPECT_EQ(QPointF(full.elementAt(1)), QPointF(3.6, 9));
    EXPECT_EQ(QPointF(full.elementAt(2)), QPointF(10, 1.2));
    const QPainterPath half = CheckmarkShape::trimmed(box, 0.5);
    EXPECT_NEAR(half.length(), full.length() / 2, 1e-6);
    EXPECT_EQ(QPointF(half.elementAt(0)), QPointF(0, 5.5));
}

TEST(Icons, EverySymbolRendersInTheAskedColour)
{
    for (const QString &name : IconLibrary::symbolNames()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = IconLibrary::pixmap(name, 16, QColor(0x20, 0x80, 0xE0), 2).toImage();
        ASSERT_EQ(image.size(), QSize(32, 32));
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200) {
                    ++covered;
                    EXPECT_NEAR(pixel.red(), 0x20, 2);
                    EXPECT_NEAR(pixel.green(), 0x80, 2);
                    EXPECT_NEAR(pixel.blue(), 0xE0, 2);
                }
            }
        }
        EXPECT_GT(covered, 8);
    }
    EXPECT_TRUE(IconLibrary::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::black).isNull());
    EXPECT_FALSE(IconLibrary::resourcePath(QStringLiteral("no.such.symbol")).has_value());
}

} // namespace
