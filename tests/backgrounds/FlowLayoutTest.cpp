// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FlowLayout.h"
#include "backgrounds/FlowChip.h"
#include "backgrounds/FlowChips.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

QList<QSize> chips(int count, int width, int height = 24)
{
    return QList<QSize>(count, QSize(width, height));
}

TEST(FlowLayoutTest, BreaksLinesWhereTheWidthRunsOut)
{
    struct Case
    {
        const char *name;
        QList<QSize> items;
        int width;
        QList<QRect> frames;
        QSize size;
    };
    const int s = 6;
    const Case cases[] = {
        {"no items", {}, 130, {}, {130, 0}},
        {"two of 40 fit in 130, a third would end at 132",
         chips(6, 40),
         130,
         {{0, 0, 40, 24},
          {46, 0, 40, 24},
          {0, 30, 40, 24},
          {46, 30, 40, 24},
          {0, 60, 40, 24},
          {46, 60, 40, 24}},
         {130, 84}},
        {"a row filled exactly to the edge holds",
         chips(3, 40),
         132,
         {{0, 0, 40, 24}, {46, 0, 40, 24}, {92, 0, 40, 24}},
         {132, 24}},
        {"a child wider than the width gets its own row and no empty row before it",
         {{200, 24}, {40, 24}, {300, 24}},
         130,
         {{0, 0, 200, 24}, {0, 30, 40, 24}, {0, 60, 300, 24}},
         {130, 84}},
        {"a row is as tall as its tallest child, all top-aligned",
         {{40, 10}, {40, 30}, {40, 20}},
         90,
         {{0, 0, 40, 10}, {46, 0, 40, 30}, {0, 36, 40, 20}},
         {90, 56}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowLayout::sizeThatFits(c.items, c.width, s), c.size);
        EXPECT_EQ(FlowLayout::place(c.items, QRect(0, 0, c.width, 500), s), c.frames);
        // The same rows anywhere: placing is relative to the bounds.
        QList<QRect> moved;
        for (const QRect &frame : c.frames)
            moved.append(frame.translated(10, 20));
        EXPECT_EQ(FlowLayout::place(c.items, QRect(10, 20, c.width, 500), s), moved);
    }
}

TEST(FlowLayoutTest, AnOpenWidthIsTheDefaultWidth)
{
    EXPECT_EQ(FlowLayout::sizeThatFits({}, std::nullopt, 6), QSize(268, 0));
    // 5 x 50 + 4 x 6 = 274 does not fit 268: the fifth chip wraps.
    EXPECT_EQ(FlowLayout::sizeThatFits(chips(5, 50), std::nullopt, 6), QSize(268, 54));
}

TEST(FlowLayoutTest, ChipsWrapInsideTheirWidget)
{
    QVariantList items;
    for (int i = 0; i < 8; ++i)
        items.append(QStringLiteral("Chip %1").arg(i));
    FlowChips picker(items, QVariant(), [](const QVariant &v) { return v.toString(); });
    picker.setFixedWidth(150);
    picker.setFixedHeight(picker.heightForWidth(150));
    picker.show();
    QList<int> rows;
    for (const FlowChip *chip : picker.chips()) {
        EXPECT_LE(chip->geometry().right(), 149);
        if (!rows.contains(chip->y()))
            rows.append(chip->y());
    }
    EXPECT_GT(rows.size(), 1);
    EXPECT_EQ(picker.height(), rows.last() + FlowChip::height);
}

TEST(FlowChipsTest, SelectionAndPicks)
{
    FlowChips picker({1, 2, 3}, 2, [](const QVariant &v) { return v.toString(); });
    QSignalSpy picked(&picker, &FlowChips::picked);
    const auto selected = [&] {
        QList<bool> states;
        for (const FlowChip *chip : picker.chips())
            states.append(chip->isSelected());
        return states;
    };
    EXPECT_EQ(selected(), QList<bool>({false, true, false}));
    picker.setSelected(7); // no such item
    EXPECT_EQ(selected(), QList<bool>({false, false, false}));
    picker.setSelected(3);
    // A click on the selected chip reports it again; the owner decides what that means.
    QTest::mouseClick(picker.chips()[2], Qt::LeftButton);
    QTest::mouseClick(picker.chips()[2], Qt::LeftButton);
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1][0].toInt(), 3);
    picker.setItems({3, 4});
    EXPECT_EQ(picker.chips().size(), 2);
    EXPECT_EQ(selected(), QList<bool>({true, false}));
}

} // namespace
} // namespace quillo
