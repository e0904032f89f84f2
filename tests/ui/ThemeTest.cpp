// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Theme.h"
#include "support/FakeDesktopSettings.h"
#include "ui/DesktopSettings.h"
#include "ui/HUDBackground.h"
#include "ui/ReduceMotion.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

struct HexCase
{
    const char *name;
    QString text;
    std::optional<quint32> expected;
};

TEST(ThemeParseHex, AcceptsSixDigitsWithOneOptionalSignAndBlankTrim)
{
    const HexCase cases[] = {
        {"lower with sign", QStringLiteral("#ff4a1c"), 0xFF4A1C},
        {"upper without sign", QStringLiteral("FF4A1C"), 0xFF4A1C},
        {"mixed case", QStringLiteral("#Ff4A1c"), 0xFF4A1C},
        {"spaces around", QStringLiteral("  #ff4a1c  "), 0xFF4A1C},
        {"tabs around", QStringLiteral("\tFF4A1C\t"), 0xFF4A1C},
        {"black", QStringLiteral("000000"), 0x000000},
        {"white", QStringLiteral("#FFFFFF"), 0xFFFFFF},
        {"plus then five digits", QStringLiteral("+FFFFF"), 0x0FFFFF},
        {"two signs", QStringLiteral("##ff4a1c"), std::nullopt},
        {"three digits", QStringLiteral("#fff"), std::nullopt},
        {"eight digits", QStringLiteral("#ff4a1c80"), std::nullopt},
        {"seven digits", QStringLiteral("ff4a1c0"), std::nullopt},
        {"non-hex letter", QStringLiteral("#ff4a1g"), std::nullopt},
        {"trailing line break", QStringLiteral("#ff4a1c\n"), std::nullopt},
        {"leading line break", QStringLiteral("\nff4a1c"), std::nullopt},
        {"inner space", QStringLiteral("ff 4a1c"), std::nullopt},
        {"minus sign", QStringLiteral("-FFFFF"), std::nullopt},
        {"plus after sign", QStringLiteral("#+FFFFF"), 0x0FFFFF},
        {"sign alone", QStringLiteral("#"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"full-width digits",
         QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93\xef\xbc\x94\xef\xbc\x95\xef\xbc\x96"),
         std::nullopt},
    };
    for (const HexCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Theme::parseHex(c.text), c.expected);
    }
}

TEST(ThemeHexFromColor, RoundsClampsAndIgnoresAlpha)
{
    struct Case
    {
        const char *name;
        QColor color;
        quint32 expected;
    };
    const Case cases[] = {
        {"exact bytes", QColor(0xFF, 0x4A, 0x1C), 0xFF4A1C},
        {"alpha ignored", QColor(0x12, 0x34, 0x56, 0x10), 0x123456},
        {"half rounds up", QColor::fromRgbF(0.5f / 255.f + 0.0001f, 0, 0), 0x010000},
        {"just below half rounds down", QColor::fromRgbF(0.49f / 255.f, 0, 0), 0x000000},
        {"extended range clamps", QColor::fromRgbF(1.2f, -0.1f, 0.5f), 0xFF0080},
        {"grey keeps equal channels", QColor::fromHsvF(0, 0, 0.5f), 0x808080},
        {"cmyk converts", QColor::fromCmyk(0, 255, 255, 0), 0xFF0000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Theme::hexFromColor(c.color), c.expected);
    }
}

TEST(ThemeHexFromColor, RoundTripsEveryInk)
{
    for (const Ink &ink : Theme::inks()) {
        SCOPED_TRACE(ink.name.toStdString());
        EXPECT_EQ(Theme::hexFromColor(Theme::colorFromHex(ink.hex)), ink.hex);
    }
}

TEST(ThemeInks, PaletteInOrder)
{
    const QList<Ink> expected = {
        {QStringLiteral("Vermilion"), 0xFF4A1C}, {QStringLiteral("Amber"), 0xFFB020},
        {QStringLiteral("Lime"), 0x7ED321},      {QStringLiteral("Violet"), 0x8B5CF6},
        {QStringLiteral("Sky"), 0x2F9BFF},       {QStringLiteral("Pink"), 0xEC4899},
        {QStringLiteral("White"), 0xFFFFFF},     {QStringLiteral("Ink"), 0x111214},
    };
    EXPECT_EQ(Theme::inks(), expected);
}

TEST(ThemeInks, IdentityIsTheColourButEqualityNeedsTheName)
{
    const Ink red{QStringLiteral("Red"), 0xFF0000};
    const Ink alsoRed{QStringLiteral("Scarlet"), 0xFF0000};
    const Ink sameRed{QStringLiteral("Red"), 0xFF0000};
    const Ink other{QStringLiteral("Red"), 0xFF0001};
    EXPECT_EQ(red.id(), alsoRed.id());
    EXPECT_NE(red, alsoRed);
    EXPECT_EQ(red, sameRed);
    EXPECT_NE(red, other);
    EXPECT_EQ(qHash(red), qHash(sameRed));
    const QSet<Ink> set = {red, alsoRed, sameRed};
    EXPECT_EQ(set.size(), 2);
}

TEST(ThemeBlend, MixesLinearlyAndKeepsBaseForInvalidOther)
{
    const QColor mid = Theme::blend(QColor(200, 100, 0), 0.5, QColor(0, 100, 200));
    EXPECT_EQ(Theme::hexFromColor(mid), 0x646464u);
    EXPECT_EQ(Theme::hexFromColor(Theme::blend(QColor(0x2F9BFF), 0.18, Qt::black)), 0x277FD1u);
    EXPECT_EQ(Theme::hexFromColor(Theme::blend(QColor(0x2F9BFF), 0.0, QColor())), 0x2F9BFFu);
    EXPECT_EQ(Theme::hexFromColor(Theme::blend(QColor(0x2F9BFF), 0.3, QColor())), 0x2F9BFFu);
}

class ThemeScheme : public ::testing::Test
{
protected:
    void TearDown() override { Theme::setSchemeOverride(std::nullopt); }
};

TEST_F(ThemeScheme, AccentBlendsAndShadowsFollowTheSchemeAndAccent)
{
    Theme::setSchemeOverride(Theme::Scheme::light);
    const QColor lightText = Theme::text();
    EXPECT_EQ(Theme::hudShadowLayers(Theme::scheme()).size(), 2);
    Theme::setSchemeOverride(Theme::Scheme::dark);
    EXPECT_GT(Theme::text().lightness(), Theme::background().lightness());
    EXPECT_NE(Theme::text(), lightText);
    EXPECT_EQ(Theme::hudShadowLayers(Theme::scheme()), QList<ShadowLayer>({{12, 40, 0.45}}));

    // The accent comes from the palette in either scheme, and the blends are recomputed from it.
    QPalette palette = QGuiApplication::palette();
    const QPalette saved = palette;
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x80, 0x40));
    QGuiApplication::setPalette(palette);
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        EXPECT_EQ(Theme::hexFromColor(Theme::accent()), 0x008040u);
        EXPECT_EQ(Theme::hexFromColor(Theme::accentPressed()),
                  Theme::hexFromColor(Theme::blend(QColor(0x008040), 0.18, Qt::black)));
        EXPECT_EQ(Theme::hexFromColor(Theme::accentLight()),
                  Theme::hexFromColor(Theme::blend(QColor(0x008040), 0.12, Qt::white)));
        EXPECT_NEAR(Theme::accentTint().alphaF(), 0.18, 1e-3);
    }
    QGuiApplication::setPalette(saved);
}

} // namespace

namespace {

// Alpha of what a HUD background draws at a point, rendered without any window background.
int alphaAt(quillo::HUDBackground &glass, QPoint point)
{
    QImage image(glass.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    glass.render(&image, {}, {}, QWidget::DrawChildren);
    return qAlpha(image.pixel(point));
}

TEST_F(ThemeScheme, HudShadowFollowsTheSchemeAndTheFlagWithoutRebuilding)
{
    quillo::HUDBackground glass(14, true, 16);
    glass.resize(300, 180);
    const QRect shape = glass.shape();
    const QPoint belowShape(shape.center().x(), shape.bottom() + 10); // in the margin, under the shape
    Theme::setSchemeOverride(Theme::Scheme::light);
    const int light = alphaAt(glass, belowShape);
    Theme::setSchemeOverride(Theme::Scheme::dark);
    const int dark = alphaAt(glass, belowShape);
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, light) << "the dark stack is one deep shadow, the light one two soft ones";
    glass.setShadow(false);
    const QRect plain = glass.shape();
    EXPECT_EQ(alphaAt(glass, QPoint(plain.center().x(), plain.bottom() + 6)), 0);
    EXPECT_GT(alphaAt(glass, plain.center()), 200) << "the glass itself is nearly opaque";
}

// Two backgrounds laid out 10 points apart by their visible edges: each is its shape alone, and its shadow
// falls on the parent, out of its own rectangle.
TEST_F(ThemeScheme, AShadowOnTheParentLiesUnderEveryBackground)
{
    Theme::setSchemeOverride(Theme::Scheme::dark);
    QWidget parent;
    parent.setAttribute(Qt::WA_DontShowOnScreen);
    parent.resize(400, 200);
    quillo::HUDBackground left(16, true, 0, &parent);
    quillo::HUDBackground right(16, true, 0, &parent);
    for (quillo::HUDBackground *glass : {&left, &right}) {
        glass->setShadowOnParent(true);
        EXPECT_EQ(glass->shape(), glass->rect()) << "no room inside for the shadow";
    }
    left.setGeometry(60, 60, 135, 50);
    right.setGeometry(205, 60, 135, 50);
    parent.show();

    const auto render = [&parent] {
        QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        parent.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage both = render();
    EXPECT_GT(qAlpha(both.pixel(100, 125)), 0) << "the shadow reaches out of the background, below it";
    EXPECT_GT(qAlpha(both.pixel(200, 85)), 0) << "and into the gap between the two";
    right.hide();
    const QImage alone = render();
    EXPECT_LT(qAlpha(alone.pixel(260, 125)), qAlpha(both.pixel(260, 125))) << "a hidden one casts none";

    left.setShadow(false);
    EXPECT_EQ(qAlpha(render().pixel(100, 125)), 0);
}

// The kit follows the desktop's answers; without any it keeps to Qt's palette and full motion.
TEST_F(ThemeScheme, TheDesktopsStatedPreferencesWinOverThePalette)
{
    const QPalette saved = QGuiApplication::palette();
    const auto restore = qScopeGuard([&saved] {
        quillo::DesktopSettings::setCurrent({});
        QGuiApplication::setPalette(saved);
    });
    QPalette lightPalette = saved;
    lightPalette.setColor(QPalette::Window, Qt::white);
    lightPalette.setColor(QPalette::WindowText, Qt::black);
    QGuiApplication::setPalette(lightPalette);
    quillo::FakeDesktopSettings desktop;

    struct Row
    {
        const char *name;
        bool installed;
        std::optional<bool> dark;
        std::optional<bool> noAnimations;
        Theme::Scheme scheme;
        bool reduceMotion;
    };
    const Row rows[] = {
        {"no source: the palette decides", false, true, true, Theme::Scheme::light, false},
        {"stated dark", true, true, std::nullopt, Theme::Scheme::dark, false},
        {"stated light", true, false, false, Theme::Scheme::light, false},
        {"nothing stated", true, std::nullopt, true, Theme::Scheme::light, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        desktop.dark = row.dark;
        desktop.noAnimations = row.noAnimations;
        quillo::DesktopSettings::setCurrent(
            row.installed
                ? quillo::DesktopSettings::Answers{desktop.prefersDarkScheme(), desktop.animationsDisabled(),
                                                   desktop.accentColor()}
                : quillo::DesktopSettings::Answers{});
        EXPECT_EQ(Theme::scheme(), row.scheme);
        EXPECT_EQ(quillo::ReduceMotion::isOn(), row.reduceMotion);
    }
}

} // namespace
