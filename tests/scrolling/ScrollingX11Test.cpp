// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A scrolling capture as a user runs it on a real X server: a window of numbered rows is auto-scrolled by
// posted wheel clicks, and the saved image must hold every row once, in order.
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "core/OverlayPreferences.h"
#include "imaging/ImageOps.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11WindowSystem.h"
#include "scrolling/ScrollingCapture.h"
#include "support/FakePipelineNeighbours.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"
#include "ui/TimerScheduler.h"

#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

constexpr int rowHeight = 50;
constexpr int rowCount = 60;

// Far enough apart that no two rows pass for the same one.
int greyOf(int row)
{
    return 20 + 3 * ((row * 7) % rowCount);
}

// A list of numbered rows, each in its own grey, that scrolls 60 pixels per wheel notch.
class NumberedRows : public QWidget
{
public:
    NumberedRows() { setWindowTitle(QStringLiteral("Numbered rows")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        for (int row = m_offset / rowHeight; row < rowCount && row * rowHeight < m_offset + height(); ++row) {
            const QRect band(0, row * rowHeight - m_offset, width(), rowHeight);
            const int grey = greyOf(row);
            painter.fillRect(band, QColor(grey, grey, grey));
            painter.setPen(grey > 110 ? Qt::black : Qt::white);
            painter.drawText(band.adjusted(60, 0, 0, 0), Qt::AlignVCenter,
                             QStringLiteral("Row %1").arg(row + 1));
        }
    }
    void wheelEvent(QWheelEvent *event) override
    {
        const int notches = -event->angleDelta().y() / 120;
        m_offset = std::clamp(m_offset + notches * 60, 0, rowCount * rowHeight - height());
        update();
    }

private:
    int m_offset = 0;
};

TEST(ScrollingX11Test, AutoScrollSavesEveryRowOnceInOrder)
{
    std::unique_ptr<X11Platform> x11 = X11Platform::create();
    ASSERT_TRUE(x11) << "run under an X server with QT_QPA_PLATFORM=xcb";
    ASSERT_TRUE(x11->scrollPoster() && x11->globalKeyMonitor());

    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    CapturePreferences capturePreferences(store);
    OverlayPreferences overlayPreferences(store);
    const QString exportFolder = dir.filePath(QStringLiteral("Screenshots"));
    capturePreferences.setExportLocation(exportFolder);
    capturePreferences.setAfterSave(true);
    capturePreferences.setAfterCopy(false);
    capturePreferences.setAfterShowQuickAccess(false);
    overlayPreferences.setScrollAuto(true);
    test::FakePipelineNeighbours neighbours;
    Pipeline pipeline(capturePreferences, neighbours.services(), dir.filePath(QStringLiteral("tmp")));
    Capturer capturer(x11->screenGrabber(), x11->windowList());

    NumberedRows rows;
    rows.setGeometry(300, 200, 420, 400);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows, 5000));
    // Where the window manager placed it, as this program knows it: each row's grey on the screen there.
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage shown = rows.screen()->grabWindow(0).toImage();
        for (int row = 0; row < 8; ++row) {
            const QPoint at = rows.mapToGlobal(QPoint(5, row * rowHeight + rowHeight / 2));
            if (!shown.rect().contains(at) || qRed(shown.pixel(at)) != greyOf(row))
                return false;
        }
        return true;
    })) << "the rows never showed where the window manager placed them";

    const ScreenDisplayCatalog displays(&x11->windowSystem(), &x11->windowList(),
                                        X11Platform::capabilities());
    ScrollingCapture scrolling({.capturer = capturer,
                                .pipeline = pipeline,
                                .capturePreferences = capturePreferences,
                                .overlayPreferences = overlayPreferences,
                                .scheduler = TimerScheduler::instance(),
                                .windowSystem = x11->windowSystem(),
                                .capabilities = X11Platform::capabilities(),
                                .keys = x11->globalKeyMonitor(),
                                .scroller = x11->scrollPoster(),
                                .toast = nullptr,
                                .sounds = neighbours.sounds,
                                .displays = displays});
    ASSERT_TRUE(scrolling.isAvailable());

    const DisplayInfo display = ScreenCatalog::displays().first();
    const QRectF region =
        QRectF(rows.mapToGlobal(QPoint(0, 0)), QSizeF(rows.size())).translated(-display.frame.topLeft());
    scrolling.start(display, region);
    ASSERT_TRUE(scrolling.isRunning());
    ASSERT_TRUE(scrolling.autoScrolling());
    // For review: the panel and the border around the region as they show on the desktop.
    EXPECT_TRUE(test::waitUntil([&] {
        return scrolling.borderPanel()->windowHandle() &&
               scrolling.borderPanel()->windowHandle()->isExposed() && scrolling.hudPanel()->windowHandle() &&
               scrolling.hudPanel()->windowHandle()->isExposed();
    })) << "the panel and the border never showed";
    const QRect shown = scrolling.borderPanel()
                            ->geometry()
                            .united(scrolling.hudPanel()->geometry())
                            .adjusted(-20, -20, 20, 20);
    rows.screen()
        ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
        .save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/scrolling-panel.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scrolling.isRunning(); }, 60000));
    // The export name is reserved first and its content renamed into place.
    std::optional<QImage> saved;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList files = QDir(exportFolder).entryList({QStringLiteral("*.png")}, QDir::Files);
            if (files.size() == 1)
                saved = ImageOps::load(QDir(exportFolder).filePath(files.first())).toOptional();
            return saved.has_value();
        },
        10000));
    const QImage &image = *saved;
    image.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/scrolling-capture.png"));
    EXPECT_EQ(image.height(), rowCount * rowHeight);
    // Down the left edge (clear of the numbers): one band per row, in order, each a row tall.
    QList<int> order;
    QList<int> heights;
    for (int y = 0; y < image.height(); ++y) {
        const int grey = qRed(image.pixel(5, y));
        int row = -1;
        for (int i = 0; i < rowCount; ++i)
            row = greyOf(i) == grey ? i : row;
        if (order.isEmpty() || order.last() != row) {
            order << row;
            heights << 0;
        }
        ++heights.last();
    }
    QList<int> expected;
    for (int i = 0; i < rowCount; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(heights, QList<int>(rowCount, rowHeight));
}

} // namespace
