// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/SpareCanvas.h"
#include "core/KeptPictureBudget.h"

#include "support/WaitUntil.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace quillo {
namespace {

constexpr qsizetype fullHd = 1920 * 1080 * 4;

TEST(SpareCanvasTest, HandsOutOneCanvasThatFits)
{
    struct Case
    {
        const char *name;
        QSize asked;
        bool given;
    };
    const Case cases[] = {
        {"the same size", {1920, 1080}, true},
        {"another shape of as many bytes", {1080, 1920}, true},
        {"a little smaller", {1800, 1000}, true},
        {"larger", {1920, 1081}, false},
        {"under half: a small picture would keep a large block", {900, 1080}, false},
        {"empty", {0, 1080}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpareCanvas spare;
        spare.prepare(fullHd);
        spare.waitForReady();
        ASSERT_GE(spare.readyBytes(), fullHd);
        const SpareCanvas::Taker take = spare.taker();
        QImage canvas = take(c.asked);
        ASSERT_EQ(!canvas.isNull(), c.given);
        if (!c.given)
            continue;
        EXPECT_EQ(canvas.size(), c.asked);
        EXPECT_EQ(canvas.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(spare.readyBytes(), 0);
        EXPECT_TRUE(take(c.asked).isNull()) << "a spare is handed out once";
        // The canvas is the caller's: it outlives the spare's owner and is written and retagged in place.
        const uchar *bits = canvas.constBits();
        spare.prepare(fullHd);
        canvas.fill(Qt::red);
        EXPECT_TRUE(canvas.reinterpretAsFormat(QImage::Format_RGB32));
        EXPECT_EQ(canvas.constBits(), bits);
        EXPECT_EQ(canvas.pixel(c.asked.width() - 1, c.asked.height() - 1), QColor(Qt::red).rgb());
    }
}

// The spare counts against the kept pictures' budget from the moment it is asked for until it is taken, timed
// out or dropped with its owner; a later spare replaces the earlier one's count.
TEST(SpareCanvasTest, CountsAgainstTheKeptPicturesBudget)
{
    const qsizetype before = KeptPictureBudget::spareBytes();
    {
        SpareCanvas spare({}, std::chrono::milliseconds(200));
        spare.prepare(fullHd);
        EXPECT_EQ(KeptPictureBudget::spareBytes(), before + fullHd) << "not counted while being made";
        spare.prepare(fullHd / 2);
        EXPECT_EQ(KeptPictureBudget::spareBytes(), before + fullHd / 2);
        spare.waitForReady();
        EXPECT_FALSE(spare.taker()(QSize(1920, 540)).isNull());
        EXPECT_EQ(KeptPictureBudget::spareBytes(), before) << "still counted once taken";
        spare.prepare(fullHd);
        spare.waitForReady();
        EXPECT_EVENTUALLY_EQ(KeptPictureBudget::spareBytes(), before) << "still counted once timed out";
        spare.prepare(fullHd);
        spare.waitForReady();
    }
    EXPECT_EQ(KeptPictureBudget::spareBytes(), before) << "still counted once its owner is gone";
}

TEST(SpareCanvasTest, KeepsNothingTooLargeOrUnused)
{
    SpareCanvas huge;
    huge.prepare(SpareCanvas::maxBytes + 1);
    huge.waitForReady();
    EXPECT_EQ(huge.readyBytes(), 0);

    SpareCanvas spare({}, std::chrono::milliseconds(50));
    spare.prepare(fullHd);
    spare.waitForReady();
    EXPECT_GE(spare.readyBytes(), fullHd);
    EXPECT_EVENTUALLY_EQ(spare.readyBytes(), 0) << "an unused spare goes after its time";
    EXPECT_TRUE(spare.taker()(QSize(1920, 1080)).isNull());
}

TEST(SpareCanvasTest, PagesWaitForTheCapturesWork)
{
    std::atomic<bool> capturing{true};
    {
        SpareCanvas spare([&capturing] { return capturing.load(); });
        spare.prepare(fullHd);
        QThread::msleep(30);
        EXPECT_EQ(spare.readyBytes(), 0) << "filled in while a capture was on its way";
        capturing = false;
        spare.waitForReady();
        EXPECT_GE(spare.readyBytes(), fullHd);
    }
    capturing = true;
    SpareCanvas waiting([&capturing] { return capturing.load(); });
    waiting.prepare(fullHd);
    // Leaving the scope must not wait for the capture's work to end.
}

} // namespace
} // namespace quillo
