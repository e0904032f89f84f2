// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbWindowList.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// One icon entry of the given size, every pixel the given ARGB value.
QList<quint32> iconEntry(quint32 width, quint32 height, quint32 argb)
{
    QList<quint32> entry = {width, height};
    entry.append(QList<quint32>(qsizetype(width) * height, argb));
    return entry;
}

TEST(XcbWindowIconTest, ChoosesAnEntryAndStopsAtTheFirstBadOne)
{
    const QList<quint32> small = iconEntry(16, 16, 0xff0000ffu);
    const QList<quint32> large = iconEntry(48, 48, 0xff00ff00u);
    struct Case
    {
        const char *name;
        QList<quint32> data;
        int size;
        QSize expected; // empty: no icon
    };
    const Case cases[] = {
        {"smallest at least as large as asked", small + large, 20, QSize(48, 48)},
        {"largest when none is large enough", small + large, 64, QSize(48, 48)},
        {"exact size", large + small, 16, QSize(16, 16)},
        {"empty property", {}, 32, QSize()},
        {"sides alone", {16, 16}, 16, QSize()},
        {"shorter than announced", QList<quint32>{4, 4, 0, 0, 0}, 4, QSize()},
        // Both sides at the 32-bit maximum: their product must never be formed.
        {"sides at the 32-bit maximum", QList<quint32>{0xffffffffu, 0xffffffffu, 1, 2, 3}, 16, QSize()},
        {"one side too long", QList<quint32>{1, 0xffffffffu, 1}, 16, QSize()},
        {"a bad entry ends the list", small + QList<quint32>{0xffffffffu, 2} + large, 48, QSize(16, 16)},
        {"zero width", QList<quint32>{0, 5}, 16, QSize()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage icon = XcbWindowList::iconFromProperty(c.data, c.size);
        EXPECT_EQ(icon.size(), c.expected.isEmpty() ? QSize(0, 0) : c.expected);
    }
    EXPECT_EQ(XcbWindowList::iconFromProperty(small + large, 16).pixel(15, 15), 0xff0000ffu);
}

TEST(XcbWindowIconTest, Format32PropertyBecomesCardinals)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int format;
        QList<quint32> expected;
    };
    const Case cases[] = {
        {"empty", {}, 32, {}},
        {"shorter than one item", QByteArray(3, '\x01'), 32, {}},
        {"two items, a partial third ignored", QByteArray::fromHex("0100000002000000ff"), 32, {1, 2}},
        {"not format 32", QByteArray(8, '\x01'), 8, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((XcbConnection::Property{c.bytes, XCB_ATOM_CARDINAL, c.format}.cardinals()), c.expected);
    }
}

} // namespace
