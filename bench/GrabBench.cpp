// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Our full-display grab against a plain GetImage of the same display and against the bare MIT-SHM
// transfer of it, in the same run; the same grab with a stack of our left-out panels on screen (as Quick
// Access cards stack) against none. Needs an X server:
// scripts/x-session.sh xvfb build/bench/quillo_bench --benchmark_filter=grab
#include "BenchResults.h"
#include "capture/Capturer.h"
#include "capture/ScreenCatalog.h"
#include "platform/x11/X11DisplayGeometry.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/XcbImageReader.h"
#include "platform/x11/XcbSharedSegmentPool.h"

#include <benchmark/benchmark.h>

#include <xcb/shape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

// What a program without shared memory does: one GetImage of the display, reply only.
bool plainGetImage(XcbConnection &connection, const QRect &pixels)
{
    xcb_connection_t *c = connection.get();
    auto cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), int16_t(pixels.x()),
                      int16_t(pixels.y()), uint16_t(pixels.width()), uint16_t(pixels.height()), ~0u);
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, nullptr));
    benchmark::DoNotOptimize(reply.get());
    return reply != nullptr;
}

// The floor for any shared-memory grab: the server writing the display into an attached segment.
bool sharedTransfer(XcbConnection &connection, const XcbSharedSegmentPool::Segment &segment,
                    const QRect &pixels)
{
    xcb_connection_t *c = connection.get();
    auto cookie = xcb_shm_get_image(c, connection.root(), int16_t(pixels.x()), int16_t(pixels.y()),
                                    uint16_t(pixels.width()), uint16_t(pixels.height()), ~0u,
                                    XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id, 0);
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(c, cookie, nullptr));
    benchmark::DoNotOptimize(segment.address);
    return reply != nullptr;
}

void grabDisplay(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    if (!platform || displays.isEmpty()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    Capturer capturer(platform->screenGrabber(), platform->windowList());
    const DisplayInfo display = displays.first();
    const auto where = X11DisplayGeometry::find(X11DisplayGeometry::current(), display.name);
    if (!where) {
        state.SkipWithError("the display is not on the X server");
        return;
    }
    const QRect pixels = X11DisplayGeometry::rootPixels(*where);
    // Content is fetched once per capture request; the grab itself is what is timed here.
    std::optional<Capturer::Content> content;
    capturer.shareableContent([&](CaptureOutcome<Capturer::Content> outcome) { content = outcome.value; });
    const auto pool = XcbSharedSegmentPool::create(platform->connection().get());
    const auto segment = pool->acquire(size_t(pixels.width()) * size_t(pixels.height()) * 4);
    if (!segment) {
        state.SkipWithError("the X server offers no shared memory");
        return;
    }
    std::vector<double> ours, plain, shared;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<QImage> image;
        capturer.captureArea(display, std::nullopt, content, {},
                             [&](CaptureOutcome<QImage> outcome) { image = std::move(outcome.value); });
        const auto grabbed = Clock::now();
        if (!image || image->size() != pixels.size() || !plainGetImage(platform->connection(), pixels)) {
            state.SkipWithError("grab failed");
            return;
        }
        const auto baseline = Clock::now();
        if (!sharedTransfer(platform->connection(), *segment, pixels)) {
            state.SkipWithError("shared-memory transfer failed");
            return;
        }
        const auto transferred = Clock::now();
        ours.push_back(std::chrono::duration<double>(grabbed - start).count());
        plain.push_back(std::chrono::duration<double>(baseline - grabbed).count());
        shared.push_back(std::chrono::duration<double>(transferred - baseline).count());
        state.SetIterationTime(ours.back());
    }
    pool->giveBack(*segment);
    const double oursMedian = std::max(BenchResults::median(ours), 1e-9);
    state.counters["ours_ms"] = oursMedian * 1000;
    state.counters["xgetimage_ms"] = BenchResults::median(plain) * 1000;
    state.counters["shm_transfer_ms"] = BenchResults::median(shared) * 1000;
    state.counters["speedup"] = BenchResults::median(plain) / oursMedian;
    state.counters["over_transfer"] = oursMedian / std::max(BenchResults::median(shared), 1e-9);
    state.counters["shm"] = platform->screenGrabber().usesSharedMemory() ? 1 : 0;
    state.SetLabel(QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()).toStdString());
}

// A window at rect on c, mapped over everything (no window manager places it), of one colour; rounded
// corners of radius cut by its bounding shape.
xcb_window_t makeWindow(xcb_connection_t *c, const QRect &rect, quint32 rgb, int radius)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {rgb, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    if (radius > 0) {
        std::vector<xcb_rectangle_t> rows;
        for (int y = 0; y < radius; ++y) {
            const int dy = radius - y;
            const int inset = radius - int(std::sqrt(double(radius * radius - dy * dy)));
            const auto width = uint16_t(rect.width() - 2 * inset);
            rows.push_back({int16_t(inset), int16_t(y), width, 1});
            rows.push_back({int16_t(inset), int16_t(rect.height() - 1 - y), width, 1});
        }
        rows.push_back({0, int16_t(radius), uint16_t(rect.width()), uint16_t(rect.height() - 2 * radius)});
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window,
                             0, 0, uint32_t(rows.size()), rows.data());
    }
    xcb_map_window(c, window);
    return window;
}

void sync(xcb_connection_t *c)
{
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A display grab with a stack of our left-out panels on screen over the desktop and another program's
// window, against the same grab with the panels unmapped, alternating: what leaving them out costs.
void grabUnderPanels(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    if (!platform || !platform->screenGrabber().usesSharedMemory()) {
        state.SkipWithError("needs an X server with shared memory (QT_QPA_PLATFORM=xcb)");
        return;
    }
    XcbConnection &connection = platform->connection();
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(other)) {
        xcb_disconnect(other);
        state.SkipWithError("cannot open a second connection");
        return;
    }
    const QRect pixels = connection.rootRect();
    // Another program's window half under the stack, as an editor often lies.
    makeWindow(other, QRect(pixels.width() / 2, pixels.height() / 3, pixels.width() / 3, pixels.height() / 2),
               0x3060a0, 0);
    sync(other);
    XcbScreenGrabber &grabber = platform->screenGrabber();
    QList<xcb_window_t> panels;
    const QSize card(300, 190);
    for (int i = 0; i < int(state.range(0)); ++i) {
        const QPoint at(pixels.right() - card.width() - 20, pixels.bottom() - (card.height() + 12) * (i + 1));
        panels << makeWindow(connection.get(), QRect(at, card), 0xf0f0f0, 12);
        grabber.setExcludedFromCapture(panels.last(), true);
    }
    const auto show = [&](bool shown) {
        for (xcb_window_t panel : panels)
            shown ? xcb_map_window(connection.get(), panel) : xcb_unmap_window(connection.get(), panel);
        sync(connection.get());
    };
    const auto grab = [&] {
        const auto start = Clock::now();
        const bool ok = grabber.grabArea(pixels, {}).ok();
        return ok ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1.0;
    };
    std::vector<double> under, bare;
    for (auto _ : state) {
        show(true);
        under.push_back(grab());
        show(false);
        bare.push_back(grab());
        if (under.back() < 0 || bare.back() < 0) {
            state.SkipWithError("grab failed");
            break;
        }
        state.SetIterationTime(under.back() / 1000);
    }
    for (xcb_window_t panel : panels)
        xcb_destroy_window(connection.get(), panel);
    sync(connection.get());
    xcb_disconnect(other);
    state.counters["with_panels_ms"] = BenchResults::median(under);
    state.counters["without_ms"] = BenchResults::median(bare);
    state.counters["panels_add_ms"] = BenchResults::median(under) - BenchResults::median(bare);
    state.SetLabel(QStringLiteral("%1x%2, %3 panels")
                       .arg(pixels.width())
                       .arg(pixels.height())
                       .arg(panels.size())
                       .toStdString());
}

// A grab into a fresh segment (what the first grab after giving every idle segment back would pay: attached
// and faulted in on both sides) against a grab into a segment kept from the one before, in the same run.
void grabAfterIdleRelease(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    if (!platform || displays.isEmpty()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    XcbImageReader kept(platform->connection());
    const auto where = X11DisplayGeometry::find(X11DisplayGeometry::current(), displays.first().name);
    if (!where || !kept.usesSharedMemory()) {
        state.SkipWithError("needs the display on an X server with shared memory");
        return;
    }
    const QRect pixels = X11DisplayGeometry::rootPixels(*where);
    const auto grab = [&](XcbImageReader &reader) {
        const auto start = Clock::now();
        const bool read =
            reader.read(platform->connection().root(), pixels, platform->connection().screen()->root_depth)
                .has_value();
        return read ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1.0;
    };
    grab(kept);
    std::vector<double> warm, fresh;
    for (auto _ : state) {
        warm.push_back(grab(kept));
        XcbImageReader empty(platform->connection());
        fresh.push_back(grab(empty));
        if (warm.back() < 0 || fresh.back() < 0) {
            state.SkipWithError("grab failed");
            return;
        }
        state.SetIterationTime(fresh.back() / 1000);
    }
    state.counters["kept_segment_ms"] = BenchResults::median(warm);
    state.counters["fresh_segment_ms"] = BenchResults::median(fresh);
    state.counters["fresh_over_kept"] =
        BenchResults::median(fresh) / std::max(BenchResults::median(warm), 1e-9);
    state.SetLabel(QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()).toStdString());
}

const bool registered = [] {
    benchmark::RegisterBenchmark("grab/display", grabDisplay)
        ->UseManualTime()
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("grab/under_panels", grabUnderPanels)
        ->Arg(5)
        ->UseManualTime()
        ->Iterations(60)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("grab/after_idle_release", grabAfterIdleRelease)
        ->UseManualTime()
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace quillo
