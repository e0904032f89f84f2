// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Capturer.h"
#include "FakeScreenBackends.h"
#include "platform/UnavailableWindowList.h"

#include <QColorSpace>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeScreenGrabber;
using test::FakeWindowList;

DisplayInfo display(quint32 id, QRectF frame, double scale)
{
    DisplayInfo info;
    info.id = id;
    info.frame = frame;
    info.scale = scale;
    info.name = QStringLiteral("D%1").arg(id);
    return info;
}

// Runs an operation whose completion the fakes call at once, and answers its outcome.
template <typename T, typename Call> CaptureOutcome<T> outcomeOf(Call call)
{
    std::optional<CaptureOutcome<T>> result;
    call([&](CaptureOutcome<T> outcome) { result = std::move(outcome); });
    EXPECT_TRUE(result.has_value()) << "the completion ran exactly when the fake answered";
    return result.value_or(CaptureOutcome<T>::failed(CaptureFailure::platform(QStringLiteral("no answer"))));
}

class CapturerTest : public ::testing::Test
{
protected:
    CapturerTest() : m_capturer(m_grabber, m_windows, nullptr, [this] { return m_displays; })
    {
        for (const DisplayInfo &info : m_displays) {
            QImage image(info.frame.size().toSize() * info.scale, QImage::Format_RGB32);
            image.fill(Qt::darkGray);
            m_grabber.displays.insert(info.name, image);
        }
    }

    CaptureOutcome<QImage> captureArea(const DisplayInfo &info, std::optional<QRectF> rect,
                                       const Capturer::Options &options = {})
    {
        return outcomeOf<QImage>(
            [&](auto done) { m_capturer.captureArea(info, rect, std::nullopt, options, done); });
    }

    FakeScreenGrabber m_grabber;
    FakeWindowList m_windows;
    QList<DisplayInfo> m_displays{display(1, {0, 0, 1512, 982}, 2), display(2, {3024, 0, 1280, 720}, 1)};
    Capturer m_capturer;
};

TEST_F(CapturerTest, AreasBecomeExactlyTheirSnappedPixels)
{
    struct Row
    {
        const char *name;
        DisplayInfo display;
        std::optional<QRectF> rect;
        std::optional<QRect> pixels; // asked of the backend, in the display's own pixels
        QSize size;
    };
    const Row rows[] = {
        {"whole display at scale 2",
         display(1, {0, 0, 1512, 982}, 2),
         std::nullopt,
         std::nullopt,
         {3024, 1964}},
        {"100.3 x 50.2 points at scale 2",
         display(1, {0, 0, 1512, 982}, 2),
         QRectF(10, 10, 100.3, 50.2),
         QRect(20, 20, 201, 100),
         {201, 100}},
        {"edge at 10.25 points snaps to 10.5",
         display(1, {0, 0, 1512, 982}, 2),
         QRectF(10.25, 0, 10, 10),
         QRect(21, 0, 20, 20),
         {20, 20}},
        {"second display counts from its own corner",
         display(2, {3024, 0, 1280, 720}, 1),
         QRectF(99.6, 0.4, 10, 10),
         QRect(100, 0, 10, 10),
         {10, 10}},
        {"empty rectangle is one pixel",
         display(2, {3024, 0, 1280, 720}, 1),
         QRectF(5, 5, 0, 0),
         QRect(5, 5, 1, 1),
         {1, 1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Capturer::areaPixels(row.display, row.rect), row.pixels);
        const auto outcome = captureArea(row.display, row.rect);
        ASSERT_TRUE(outcome.ok());
        EXPECT_EQ(m_grabber.areaRequests.last().display, row.display.name);
        EXPECT_EQ(m_grabber.areaRequests.last().pixels, row.pixels);
        EXPECT_EQ(outcome.value->size(), row.size);
    }
}

TEST_F(CapturerTest, AreaCaptureFailuresCarryTheirMessages)
{
    const auto unplugged = captureArea(display(99, {0, 0, 100, 100}, 1), std::nullopt);
    ASSERT_FALSE(unplugged.ok());
    EXPECT_EQ(unplugged.failure->error, CaptureFailure::Error::noDisplay);
    EXPECT_EQ(unplugged.failure->description, QStringLiteral("The display is no longer connected."));
    EXPECT_TRUE(m_grabber.areaRequests.isEmpty()) << "nothing is grabbed for a missing display";

    m_grabber.allowed = false;
    const auto refused = captureArea(m_displays[0], std::nullopt);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure->error, CaptureFailure::Error::permission);
    EXPECT_EQ(refused.failure->description, QStringLiteral("Screen Recording permission is missing."));
    // Content fetched earlier is used as it is: no second permission check.
    const Capturer::Content content{m_displays, {}};
    const auto withContent = outcomeOf<QImage>(
        [&](auto done) { m_capturer.captureArea(m_displays[1], std::nullopt, content, {}, done); });
    EXPECT_TRUE(withContent.ok());
    // Listed when the request was made, gone when the platform looked for it.
    const DisplayInfo unpluggedSince = display(3, {4304, 0, 800, 600}, 1);
    const Capturer::Content stale{{m_displays[0], unpluggedSince}, {}};
    const auto late = outcomeOf<QImage>(
        [&](auto done) { m_capturer.captureArea(unpluggedSince, std::nullopt, stale, {}, done); });
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.failure->error, CaptureFailure::Error::noDisplay);

    m_grabber.allowed = true;
    m_grabber.failure =
        ScreenGrabError{ScreenGrabError::Kind::failed, QStringLiteral("BadMatch from the server")};
    const auto platform = captureArea(m_displays[0], std::nullopt);
    ASSERT_FALSE(platform.ok());
    EXPECT_FALSE(platform.failure->error.has_value());
    EXPECT_EQ(platform.failure->description, QStringLiteral("BadMatch from the server"));
}

TEST_F(CapturerTest, DisplaysAreAskedForTogetherAndAnsweredInTheirOrder)
{
    const DisplayInfo unplugged = display(99, {5000, 0, 100, 100}, 1);
    std::optional<QList<CaptureOutcome<QImage>>> stills;
    int completions = 0;
    Capturer::Options p3;
    p3.colorProfile = ColorProfile::p3;
    const auto capture = [&] {
        stills.reset();
        m_capturer.captureDisplays({m_displays[1], unplugged, m_displays[0]}, p3,
                                   [&](QList<CaptureOutcome<QImage>> answered) {
                                       ++completions;
                                       stills = std::move(answered);
                                   });
    };
    capture();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m_grabber.displayBatches, QList<QStringList>{QStringList({"D2", "D1"})})
        << "one request for the attached displays, whole";
    ASSERT_TRUE(stills);
    ASSERT_EQ(stills->size(), 3);
    ASSERT_TRUE((*stills)[0].ok());
    EXPECT_EQ((*stills)[0].value->size(), QSize(1280, 720));
    EXPECT_EQ((*stills)[0].value->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    ASSERT_FALSE((*stills)[1].ok());
    EXPECT_EQ((*stills)[1].failure->error, CaptureFailure::Error::noDisplay);
    ASSERT_TRUE((*stills)[2].ok());
    EXPECT_EQ((*stills)[2].value->size(), QSize(3024, 1964));

    m_grabber.allowed = false;
    capture();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(m_grabber.displayBatches.size(), 1) << "nothing is asked without permission";
    ASSERT_TRUE(stills);
    ASSERT_EQ(stills->size(), 3);
    for (const CaptureOutcome<QImage> &still : *stills)
        EXPECT_EQ(still.failure->error, CaptureFailure::Error::permission);
}

TEST_F(CapturerTest, WithoutAWindowListAreasAreCapturedAndNoWindowIsOffered)
{
    UnavailableWindowList noWindows;
    Capturer capturer(m_grabber, noWindows, nullptr, [this] { return m_displays; });
    EXPECT_FALSE(capturer.windowsAvailable());
    EXPECT_TRUE(m_capturer.windowsAvailable());
    const auto content = outcomeOf<Capturer::Content>([&](auto done) { capturer.shareableContent(done); });
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content.value->displays.size(), 2);
    EXPECT_TRUE(capturer.capturableWindows(*content.value).isEmpty());
    EXPECT_FALSE(capturer.frontmostAppName());
    const auto area = outcomeOf<QImage>([&](auto done) {
        capturer.captureArea(m_displays[1], QRectF(10, 10, 40, 20), std::nullopt, {}, done);
    });
    ASSERT_TRUE(area.ok());
    EXPECT_EQ(area.value->size(), QSize(40, 20));
}

TEST_F(CapturerTest, OptionsReachTheBackendAndTheColourSpace)
{
    const auto srgb = captureArea(m_displays[1], QRectF(0, 0, 10, 10), {true, true, ColorProfile::srgb, {}});
    ASSERT_TRUE(srgb.ok());
    EXPECT_TRUE(m_grabber.optionRequests.last().showCursor);
    EXPECT_TRUE(m_grabber.optionRequests.last().hideDesktopIcons);
    EXPECT_EQ(srgb.value->colorSpace(), QColorSpace(QColorSpace::SRgb));

    const auto p3 = captureArea(m_displays[1], QRectF(0, 0, 10, 10), {false, false, ColorProfile::p3, {}});
    ASSERT_TRUE(p3.ok());
    EXPECT_FALSE(m_grabber.optionRequests.last().showCursor);
    EXPECT_EQ(p3.value->colorSpace(), QColorSpace(QColorSpace::DisplayP3));

    const auto native =
        captureArea(m_displays[1], QRectF(0, 0, 10, 10), {false, false, ColorProfile::native, {}});
    ASSERT_TRUE(native.ok());
    EXPECT_FALSE(native.value->colorSpace().isValid()) << "the display's own space: untagged";
}

TEST_F(CapturerTest, WindowListKeepsOnlyCapturableWindowsInOrder)
{
    // Frames come from the platform in points.
    const auto record = [](quint64 id, QRectF frame) {
        WindowRecord r;
        r.id = WindowHandle(id);
        r.frame = frame;
        r.appName = QStringLiteral("App");
        r.title = QStringLiteral("Title %1").arg(id);
        r.hasOwner = true;
        return r;
    };
    QList<WindowRecord> records;
    records.append(record(1, {5, 5, 100, 100})); // kept
    auto tiny = record(2, {5, 5, 39.5, 100});
    records.append(tiny);
    auto dock = record(3, {5, 5, 100, 100});
    dock.level = WindowRecord::Level::panel;
    records.append(dock);
    auto desktop = record(4, {0, 0, 1512, 982});
    desktop.level = WindowRecord::Level::desktop;
    records.append(desktop);
    auto ownerless = record(5, {5, 5, 100, 100});
    ownerless.hasOwner = false;
    records.append(ownerless);
    auto panel = record(6, {5, 5, 100, 100});
    panel.excludedFromCapture = true;
    records.append(panel);
    auto invisible = record(7, {5, 5, 100, 100});
    invisible.alpha = 0.01;
    records.append(invisible);
    auto faint = record(8, {3100, 10, 40, 40});
    faint.alpha = 0.02;
    records.append(faint);
    auto minimised = record(9, {5, 5, 100, 100});
    minimised.viewable = false;
    records.append(minimised);
    auto duplicate = record(1, {250, 250, 150, 150});
    records.append(duplicate);

    m_windows.records = records;
    const auto content = outcomeOf<Capturer::Content>([&](auto done) { m_capturer.shareableContent(done); });
    ASSERT_TRUE(content.ok());
    const QList<CapturableWindow> windows = m_capturer.capturableWindows(*content.value);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].windowID, WindowHandle(1));
    EXPECT_EQ(windows[0].frame, QRectF(5, 5, 100, 100));
    EXPECT_EQ(windows[0].title, QStringLiteral("Title 1"));
    EXPECT_EQ(windows[1].windowID, WindowHandle(8));
    EXPECT_EQ(windows[1].frame, QRectF(3100, 10, 40, 40));
}

TEST_F(CapturerTest, ShadowedWindowKeepsItsBodyOffset)
{
    // A 400 x 300 point window at scale 2 on the first display.
    const QImage body = test::windowImage({800, 600}, Qt::red);
    m_grabber.windows.insert(WindowHandle(7), {body, QStringLiteral("D1"), QRect(100, 100, 800, 600)});

    const auto plain = outcomeOf<Capturer::WindowImage>(
        [&](auto done) { m_capturer.captureWindowWithShadow(WindowHandle(7), false, done); });
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.value->image.size(), QSize(800, 600));
    EXPECT_EQ(plain.value->scale, 2);
    EXPECT_EQ(plain.value->body, QPoint(0, 0));

    const auto shadowed = outcomeOf<Capturer::WindowImage>(
        [&](auto done) { m_capturer.captureWindowWithShadow(WindowHandle(7), true, done); });
    ASSERT_TRUE(shadowed.ok());
    const QImage &image = shadowed.value->image;
    const QPoint bodyAt = shadowed.value->body;
    EXPECT_GT(image.width(), 800);
    EXPECT_LT(image.width(), 800 + 2 * 320) << "trimmed to the visible shadow";
    EXPECT_EQ(image.pixel(bodyAt), 0xffff0000u);
    EXPECT_EQ(image.pixel(bodyAt + QPoint(799, 599)), 0xffff0000u);
    EXPECT_LT(qAlpha(image.pixel(bodyAt - QPoint(1, 1))), 250);
    EXPECT_LT(qAlpha(image.pixel(bodyAt + QPoint(800, 600))), 250);
    EXPECT_GT(image.height() - bodyAt.y() - 600, bodyAt.y()) << "deeper below than above";
    EXPECT_EQ(bodyAt.x(), image.width() - 800 - bodyAt.x()) << "as wide left as right";
    EXPECT_GT(qAlpha(image.pixel(bodyAt.x() + 400, bodyAt.y() + 600 + 20)), 0) << "a shadow below the body";

    const auto gone = outcomeOf<Capturer::WindowImage>(
        [&](auto done) { m_capturer.captureWindowWithShadow(WindowHandle(8), true, done); });
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.failure->error, CaptureFailure::Error::noWindow);
    EXPECT_EQ(gone.failure->description, QStringLiteral("The window is no longer available."));
}

TEST_F(CapturerTest, BodyOffsetScanFallsBackToTheEstimate)
{
    struct Row
    {
        const char *name;
        int opaqueRows; // rows of the body column that are opaque
        int expectedY;
    };
    // Image 100 x 200, body 60 x 100: body x = 20, estimate y = round(100 x 0.35) = 35.
    const Row rows[] = {
        {"run matches the body height", 100, 30},
        {"run three rows short still matches", 97, 30},
        {"run four rows short falls back", 96, 35},
        {"no opaque row falls back", 0, 35},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QImage image(100, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(qRgba(0, 0, 0, 100));
        for (int y = 30; y < 30 + row.opaqueRows; ++y)
            image.setPixel(50, y, 0xff00ff00u);
        EXPECT_EQ(Capturer::bodyOffset(image, QSize(60, 100)), QPoint(20, row.expectedY));
    }
}

TEST_F(CapturerTest, CornerRadiusIsMeasuredOnTheDiagonal)
{
    struct Row
    {
        const char *name;
        QImage image;
        double scale;
        std::optional<double> radius;
    };
    const Row rows[] = {
        {"square corner", test::windowImage({300, 200}, Qt::blue), 1, 0.0},
        {"rounded corner of 20 points", test::windowImage({300, 200}, Qt::blue, 20), 1, 20.0},
        {"rounded corner of 10 points at scale 2", test::windowImage({300, 200}, Qt::blue, 20), 2, 10.0},
        {"window 15 points wide", test::windowImage({15, 200}, Qt::blue), 1, std::nullopt},
        {"fully transparent window", test::windowImage({300, 200}, Qt::transparent), 1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto radius = Capturer::cornerRadius(row.image, row.scale);
        ASSERT_EQ(radius.has_value(), row.radius.has_value());
        if (radius) {
            // One pixel along the diagonal is the measurement's resolution.
            EXPECT_NEAR(*radius, *row.radius, 1.0 / row.scale / 0.29289321881345254);
        }
    }
}

} // namespace
} // namespace quillo
