// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FrozenScreenColorSampler.h"
#include "editor/ScreenColorSamplerSurface.h"
#include "platform/x11/X11Platform.h"
#include "support/TestWindows.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::TestWindows;
using test::waitUntil;

// The eyedropper over the real screen grab: it picks what was on the screen when it started.
TEST(FrozenScreenColorSamplerX11Test, picksFromTheScreenAsItWasWhenThePickStarted)
{
    const std::unique_ptr<X11Platform> platform = X11Platform::create();
    ASSERT_NE(platform, nullptr) << "needs the xcb platform";
    TestWindows windows;
    const xcb_window_t window = windows.create({QRect(100, 100, 200, 120), 0x20C040, false});
    ASSERT_TRUE(waitUntil([&] { return windows.isViewable(window); }));
    windows.sync();

    FrozenScreenColorSampler sampler(platform->screenGrabber(), platform->windowSystem());
    QObject context;
    std::optional<std::optional<quint32>> answer;
    sampler.sample(&context, [&answer](std::optional<quint32> color) { answer = color; });
    ASSERT_TRUE(waitUntil([&] { return !sampler.surfaces().isEmpty() && sampler.surfaces().first(); }));
    ScreenColorSamplerSurface *surface = sampler.surfaces().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(surface));
    windows.unmap(window);
    windows.sync();

    const QPoint inside = surface->mapFromGlobal(QPoint(200, 160));
    QTest::mouseMove(surface, inside);
    QTest::mouseClick(surface, Qt::LeftButton, {}, inside);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 0x20C040u);
    EXPECT_TRUE(waitUntil([&] { return sampler.surfaces().isEmpty(); }));
}

} // namespace
} // namespace quillo
