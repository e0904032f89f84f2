// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HiddenWindowMemory.h"
#include "core/WindowRole.h"
#include "platform/x11/PaintBufferPages.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace quillo;
using namespace quillo::test;

namespace {

constexpr qint64 hiddenMs = HiddenWindowMemory::hiddenMs;

// A window painted in one colour, counting its paints.
class PlainWindow : public QWidget
{
public:
    explicit PlainWindow(QColor colour) : m_colour(colour) { setGeometry(120, 120, 320, 240); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

void showAndWait(QWidget &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    ASSERT_TRUE(waitUntil([&] { return window.backingStore() && window.backingStore()->handle(); }));
}

class HiddenWindowMemoryPolicy : public ::testing::Test
{
protected:
    int releases(const QWidget &window) const
    {
        return windows.count(QStringLiteral("releasePaint"), window.windowHandle());
    }

    FakeWindowSystem windows;
    ManualScheduler scheduler;
    HiddenWindowMemory memory{windows, scheduler};
};

// The memory goes once the window has stayed hidden the whole time, counted from its last hiding; a window
// shown in between keeps it.
TEST_F(HiddenWindowMemoryPolicy, ReleasesOnlyAfterAWholeMinuteHidden)
{
    PlainWindow window(Qt::darkGreen);
    showAndWait(window);
    window.hide();
    scheduler.advance(hiddenMs - 1);
    EXPECT_EQ(releases(window), 0);
    scheduler.advance(1);
    EXPECT_EQ(releases(window), 1);
    scheduler.advance(10 * hiddenMs);
    EXPECT_EQ(releases(window), 1) << "released once per hiding";

    showAndWait(window);
    window.hide();
    scheduler.advance(hiddenMs / 2);
    showAndWait(window);
    scheduler.advance(hiddenMs);
    EXPECT_EQ(releases(window), 1) << "shown again before the minute was out";

    window.hide();
    scheduler.advance(hiddenMs / 2);
    showAndWait(window);
    window.hide();
    scheduler.advance(hiddenMs - 1);
    EXPECT_EQ(releases(window), 1) << "the minute counts from the last hiding";
    scheduler.advance(1);
    EXPECT_EQ(releases(window), 2);
}

// The overlay must show its first frame at once; a window gone before the minute is out is no trouble.
TEST_F(HiddenWindowMemoryPolicy, LeavesTheOverlayAndForgetsDestroyedWindows)
{
    PlainWindow overlay(Qt::black);
    overlay.setProperty(windowRoleProperty, int(WindowRole::overlay));
    auto closed = std::make_unique<PlainWindow>(Qt::darkBlue);
    showAndWait(overlay);
    showAndWait(*closed);
    overlay.hide();
    closed->hide();
    closed.reset();
    scheduler.advance(2 * hiddenMs);
    EXPECT_EQ(windows.count(QStringLiteral("releasePaint")), 0);
}

// A window whose memory went is painted whole when shown, its memory asked back ahead of the paint.
TEST_F(HiddenWindowMemoryPolicy, PaintsAReleasedWindowWholeWhenShown)
{
    PlainWindow window(Qt::darkRed);
    showAndWait(window);
    window.hide();
    scheduler.advance(hiddenMs);
    ASSERT_EQ(releases(window), 1);
    const int paintsBefore = window.paints;
    showAndWait(window);
    EXPECT_EQ(windows.count(QStringLiteral("refillPaint"), window.windowHandle()), 1);
    ASSERT_TRUE(waitUntil([&] { return window.paints > paintsBefore; }));
}

// On a real X server: the buffer's pages go, and the window shown again shows its content, not the zeros
// the released buffer reads as.
TEST(HiddenWindowMemoryX11, ShownAgainTheWindowShowsItsContent)
{
    ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
    X11WindowSystem windows;
    ManualScheduler scheduler;
    HiddenWindowMemory memory(windows, scheduler);
    const QColor colour(40, 160, 90);
    PlainWindow window(colour);
    showAndWait(window);
    QBackingStore &store = *window.backingStore();
    const auto resident = [&] { return PaintBufferPages::resident(store); };
    const auto onScreen = [&] {
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) == colour &&
               shot.pixelColor(5, 5) == colour;
    };
    ASSERT_TRUE(waitUntil(onScreen));
    ASSERT_GT(resident(), 0) << "the paint buffer must be in shared memory for this test";

    window.hide();
    scheduler.advance(hiddenMs);
    EXPECT_EQ(resident(), 0);

    showAndWait(window);
    ASSERT_EQ(window.backingStore(), &store) << "the same buffer, its memory back";
    EXPECT_TRUE(waitUntil(onScreen));
    EXPECT_GT(resident(), 320 * 240 * 4 / 2);
}

} // namespace
