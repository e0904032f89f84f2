// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the cards and of a pin for review, in both colour schemes, into <build>/screenshots.
#include "delivery/DeliveryTestSupport.h"
#include "delivery/PinController.h"
#include "delivery/PinnedWindow.h"
#include "delivery/ThumbnailCard.h"
#include "platform/WindowSystem.h"
#include "ui/HUDWindow.h"
#include "ui/Theme.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

using namespace quillo;
using namespace quillo::test;

namespace {

// Something that looks like a screenshot: a window with a title bar and a few text lines.
QImage sampleShot(int width, int height, const QColor &accent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(248, 248, 250));
    QPainter painter(&image);
    painter.fillRect(0, 0, width, height / 8, accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 64, 72));
    for (int i = 0; i < 6; ++i)
        painter.drawRoundedRect(
            QRectF(width * 0.08, height * (0.22 + i * 0.11), width * (0.5 + (i % 3) * 0.12), height * 0.045),
            4, 4);
    painter.setBrush(accent.lighter(150));
    painter.drawEllipse(QPointF(width * 0.8, height * 0.62), width * 0.1, width * 0.1);
    return image;
}

class DeliveryScreenshots : public QuickAccessFixture
{
protected:
    void SetUp() override
    {
        // A compositor, so that panels are translucent and cards cast their shadows as on a composited
        // desktop.
        fakeWindows.compositor = true;
        qputenv("QUILLO_REDUCE_MOTION", "1");
        preferences.setQaPosition(QAPosition::bottomRight);
        preferences.setQaAutoClose(true);
        QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        qunsetenv("QUILLO_REDUCE_MOTION");
        Theme::setSchemeOverride(std::nullopt);
    }

    // The windows drawn over a plain desktop, cropped to the area they cover plus a margin.
    static QImage compose(const QList<QWidget *> &windows)
    {
        QRect area;
        for (QWidget *window : windows)
            area = area.united(window->geometry());
        area.adjust(-30, -30, 30, 30);
        const qreal ratio = windows.first()->devicePixelRatioF();
        QImage canvas((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        QPainter painter(&canvas);
        QLinearGradient desktop(0, 0, area.width(), area.height());
        const bool dark = Theme::scheme() == Theme::Scheme::dark;
        desktop.setColorAt(0, dark ? QColor(38, 44, 62) : QColor(196, 212, 232));
        desktop.setColorAt(1, dark ? QColor(22, 24, 32) : QColor(232, 222, 240));
        painter.fillRect(QRect(QPoint(), area.size()), desktop);
        for (QWidget *window : windows) {
            painter.setOpacity(window->windowOpacity());
            painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
        }
        return canvas;
    }

    static QString fileName(const char *what)
    {
        const char *scheme = Theme::scheme() == Theme::Scheme::dark ? "dark" : "light";
        return QStringLiteral(QUILLO_SCREENSHOT_DIR "/%1-%2.png")
            .arg(QLatin1String(what), QLatin1String(scheme));
    }
};

} // namespace

TEST_F(DeliveryScreenshots, ThreeStackedCardsOneHovered)
{
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        controller().show(CaptureResult::create(sampleShot(1600, 1000, QColor(90, 120, 230)), 2,
                                                CaptureResult::Kind::area));
        controller().show(CaptureResult::create(sampleShot(1200, 900, QColor(230, 110, 60)), 2,
                                                CaptureResult::Kind::window));
        controller().show(CaptureResult::create(sampleShot(2400, 1200, QColor(60, 170, 120)), 2,
                                                CaptureResult::Kind::area));
        advance(1500);
        ThumbnailModel *hovered = controller().cards()[1];
        hovered->setHovered(true);
        controller().cards()[0]->setBadge(QStringLiteral("Saved"));
        QList<QWidget *> panels;
        for (ThumbnailModel *model : controller().cards())
            panels << controller().panel(model);
        ASSERT_TRUE(eventually([&] {
            return std::all_of(panels.cbegin(), panels.cend(),
                               [](QWidget *p) { return p->windowOpacity() == 1; });
        }));
        const QImage picture = compose(panels);
        EXPECT_TRUE(picture.save(fileName("quick-access-cards")));
        controller().cards()[0]->setBadge(std::nullopt);
        controller().dismissAll();
    }
}

TEST_F(DeliveryScreenshots, PinWithItsToolbar)
{
    FakeHistoryService history;
    PinController pins({preferences, pipeline, editor, scheduler, *windowSystem}, history, displays);
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QRectF visible = QGuiApplication::primaryScreen()->availableGeometry();
        pins.openPin(sampleShot(1000, 640, QColor(140, 90, 220)),
                     QRectF(visible.center() - QPointF(250, 100), QSizeF(500, 320)), 2, std::nullopt);
        PinnedWindow *pin = pins.pins().last();
        pin->setHovered(true);
        ASSERT_TRUE(eventually(
            [&] { return pin->windowOpacity() == 1 && pin->toolbarPanel()->windowOpacity() == 1; }));
        EXPECT_TRUE(compose({pin, pin->toolbarPanel()}).save(fileName("pin-toolbar")));
        pin->setLocked(true);
        ASSERT_TRUE(eventually([&] { return pin->badgePanel() && pin->badgePanel()->windowOpacity() == 1; }));
        EXPECT_TRUE(compose({pin, pin->badgePanel()}).save(fileName("pin-locked")));
        pin->closePin();
        ASSERT_TRUE(eventually([&] { return !pins.hasOpenPins(); }));
    }
}
