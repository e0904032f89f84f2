// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayModel.h"
#include "overlay/OverlaySession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Preset = OverlayModel::AspectPreset;

DisplayInfo display(double width, double height, double scale = 1)
{
    DisplayInfo info;
    info.id = 7;
    info.frame = QRectF(0, 0, width, height);
    info.scale = scale;
    return info;
}

TEST(OverlayModelTest, PresetTextsRoundTripExactly)
{
    const struct
    {
        QString text;
        std::optional<Preset> preset;
    } cases[] = {
        {QStringLiteral("Free"), Preset::free},           {QStringLiteral("1:1"), Preset::square},
        {QStringLiteral("4:3"), Preset::fourThree},       {QStringLiteral("16:9"), Preset::sixteenNine},
        {QStringLiteral("Custom\u2026"), Preset::custom}, {QStringLiteral("Custom..."), std::nullopt},
        {QStringLiteral("free"), std::nullopt},           {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OverlayModel::aspectPresetFromText(c.text), c.preset);
        if (c.preset) {
            EXPECT_EQ(OverlayModel::aspectPresetText(*c.preset), c.text);
        }
    }
}

TEST(OverlayModelTest, EffectiveRatioFollowsPresetAndLock)
{
    OverlayModel model;
    EXPECT_FALSE(model.effectiveRatio());
    model.setAspectLocked(true);
    EXPECT_FALSE(model.effectiveRatio()) << "locked without a selection";
    model.setSelection(OverlayModel::Selection{1, QRectF(10, 10, 300, 200)});
    EXPECT_DOUBLE_EQ(model.effectiveRatio().value_or(0), 1.5);
    model.setAspectPreset(Preset::sixteenNine);
    EXPECT_DOUBLE_EQ(model.effectiveRatio().value_or(0), 16.0 / 9.0);
    model.setCustomRatio(2.5);
    model.setAspectPreset(Preset::custom);
    EXPECT_DOUBLE_EQ(model.effectiveRatio().value_or(0), 2.5);
}

TEST(OverlayModelTest, ValuesAnnounceOnlyChangesButWindowListsAlways)
{
    OverlayModel model;
    QSignalSpy selection(&model, &OverlayModel::selectionChanged);
    QSignalSpy picked(&model, &OverlayModel::pickedWindowsChanged);
    QSignalSpy mode(&model, &OverlayModel::modeChanged);
    model.setSelection(OverlayModel::Selection{1, QRectF(1, 2, 3, 4)});
    model.setSelection(OverlayModel::Selection{1, QRectF(1, 2, 3, 4)});
    model.setSelection(OverlayModel::Selection{1, QRectF(1, 2, 3, 4.0000001)});
    model.setMode(OverlayModel::Mode::area);
    model.setPickedWindows({});
    model.setPickedWindows({});
    EXPECT_EQ(selection.count(), 2);
    EXPECT_EQ(mode.count(), 0);
    EXPECT_EQ(picked.count(), 2);
}

TEST(OverlayModelTest, FitRectMovesShrinksAndAligns)
{
    const struct
    {
        const char *name;
        std::optional<double> ratio;
        QRectF rect;
        QRectF expected;
        double scale;
    } cases[] = {
        {"moved inside, size kept", std::nullopt, {1300, 800, 400, 300}, {1040, 600, 400, 300}, 1},
        {"ratio scales both sides", 16.0 / 9.0, {0, 0, 3200, 900}, {0, 0, 1440, 405}, 1},
        {"no ratio clamps each side", std::nullopt, {0, 0, 3200, 900}, {0, 0, 1440, 900}, 1},
        {"too tall with ratio", 1.0, {100, 0, 1000, 1800}, {100, 0, 500, 900}, 1},
        {"negative origin", std::nullopt, {-20, -5, 100, 100}, {0, 0, 100, 100}, 1},
        {"half points on a 2x display", std::nullopt, {10.3, 10.6, 100.2, 50}, {10.5, 10.5, 100, 50}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF fitted = OverlaySession::fitRect(display(1440, 900, c.scale), c.ratio, c.rect);
        EXPECT_DOUBLE_EQ(fitted.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(fitted.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(fitted.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(fitted.height(), c.expected.height());
    }
}

} // namespace
} // namespace quillo
