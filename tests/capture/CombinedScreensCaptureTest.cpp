// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CombinedScreensCapture.h"
#include "FakeScreenBackends.h"
#include "capture/DesktopPictureSource.h"
#include "support/FakeSoundEffects.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeScreenGrabber;
using test::FakeWindowList;

DisplayInfo display(quint32 id, QRectF frame)
{
    DisplayInfo info;
    info.id = id;
    info.frame = frame;
    info.scale = 1;
    info.name = QStringLiteral("D%1").arg(id);
    return info;
}

// Notes each read in the event log; there is no picture to give.
class LoggedDesktopPictures final : public DesktopPictureSource
{
public:
    explicit LoggedDesktopPictures(QStringList &events) : m_events(events) {}
    std::optional<QImage> desktopPicture(const DisplayInfo &display) const override
    {
        m_events.append(QStringLiteral("picture %1").arg(display.id));
        return std::nullopt;
    }

private:
    QStringList &m_events;
};

class CombinedScreensCaptureTest : public ::testing::Test
{
protected:
    CombinedScreensCaptureTest() : m_capturer(m_grabber, m_windows, nullptr, [this] { return m_displays; })
    {
        // Left display red, right display blue; the catalogue lists the right one first.
        QImage left(400, 300, QImage::Format_RGB32);
        left.fill(Qt::red);
        QImage right(200, 200, QImage::Format_RGB32);
        right.fill(Qt::blue);
        m_grabber.displays.insert(QStringLiteral("D1"), left);
        m_grabber.displays.insert(QStringLiteral("D2"), right);
        WindowRecord front;
        front.id = WindowHandle(7);
        front.frame = QRectF(10, 10, 100, 100);
        front.appName = QStringLiteral("Editor");
        front.hasOwner = true;
        m_windows.records = {front};
        QObject::connect(&m_combined, &CombinedScreensCapture::failed, [this](const CaptureFailure &failure) {
            m_events.append(QStringLiteral("failed: ") + failure.description);
        });
        QObject::connect(&m_combined, &CombinedScreensCapture::displayTaken, [this](const QRectF &frame) {
            m_events.append(QStringLiteral("flash %1").arg(frame.x()));
        });
        QObject::connect(&m_combined, &CombinedScreensCapture::captured,
                         [this](std::shared_ptr<CaptureResult> result) {
                             m_events.append(QStringLiteral("deliver"));
                             m_result = std::move(result);
                         });
    }

    FakeScreenGrabber m_grabber;
    FakeWindowList m_windows;
    QList<DisplayInfo> m_displays{display(2, {400, 0, 200, 200}), display(1, {0, 0, 400, 300})};
    Capturer m_capturer;
    QStringList m_events;
    test::FakeSoundEffects m_sounds{&m_events};
    LoggedDesktopPictures m_pictures{m_events};
    CombinedScreensCapture m_combined{m_capturer, m_sounds, &m_pictures};
    std::shared_ptr<CaptureResult> m_result;
};

TEST_F(CombinedScreensCaptureTest, DisplaysAreLaidOutLeftToRightAndDelivered)
{
    m_combined.run(m_displays);
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_events, QStringList({"shutter", "flash 400", "flash 0", "picture 2", "deliver"}));
    ASSERT_EQ(m_grabber.areaRequests.size(), 2);
    EXPECT_EQ(m_grabber.areaRequests[0].display, QStringLiteral("D2")) << "captured in the given order";
    EXPECT_EQ(m_grabber.areaRequests[1].display, QStringLiteral("D1"));
    EXPECT_FALSE(m_grabber.areaRequests[0].pixels) << "whole displays";
    EXPECT_EQ(m_result->kind(), CaptureResult::Kind::fullscreen);
    EXPECT_TRUE(m_result->presented());
    EXPECT_EQ(m_result->scale(), 1);
    EXPECT_EQ(m_result->appName(), QStringLiteral("Editor"));
    EXPECT_EQ(m_result->screenRect(), QRectF(0, 0, 600, 300));
    // H = 300: cards 400 and 300 wide, gap 21, margin 54.
    const QImage image = m_result->image();
    ASSERT_EQ(image.size(), QSize(2 * 54 + 21 + 400 + 300, 2 * 54 + 300));
    EXPECT_EQ(image.pixel(54 + 200, 54 + 150), qRgb(255, 0, 0)) << "the left display comes first";
    EXPECT_EQ(image.pixel(54 + 400 + 21 + 150, 54 + 150), qRgb(0, 0, 255));
}

TEST_F(CombinedScreensCaptureTest, FailuresEndTheTaskWithoutDelivery)
{
    m_grabber.allowed = false;
    m_combined.run(m_displays);
    EXPECT_EQ(m_events, QStringList({"shutter", "failed: Screen Recording permission is missing."}));

    m_events.clear();
    m_grabber.allowed = true;
    m_displays.removeLast(); // the second display was unplugged after the dispatch listed it
    m_combined.run({display(2, {400, 0, 200, 200}), display(1, {0, 0, 400, 300})});
    EXPECT_EQ(m_events, QStringList({"shutter", "failed: The display is no longer connected."}));
    EXPECT_EQ(m_grabber.areaRequests.size(), 1) << "no display after the failed one is captured";
    EXPECT_FALSE(m_result);
}

TEST(CombinedScreensOrderTest, StableLeftToRight)
{
    const QList<DisplayInfo> stacked{display(1, {0, 0, 100, 100}), display(2, {0, 100, 100, 100}),
                                     display(3, {-100, 0, 100, 100})};
    EXPECT_EQ(CombinedScreensCapture::leftToRight(stacked), QList<int>({2, 0, 1}));
}

} // namespace
} // namespace quillo
