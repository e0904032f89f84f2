// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureFlash.h"

#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>

namespace quillo {

namespace {

class FlashView : public QWidget
{
public:
    explicit FlashView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::flash()); }
};

} // namespace

bool CaptureFlash::flashes(const QRectF &rect)
{
    // Written so that NaN compares false and gets no flash.
    return rect.width() > 2 && rect.height() > 2;
}

HUDWindow *CaptureFlash::show(const QRectF &rect)
{
    if (!flashes(rect))
        return nullptr;
    auto *panel = new HUDWindow(rect.toAlignedRect(), HUDWindow::screenSaver);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setIgnoresMouseEvents(true);
    panel->setContentWidget(new FlashView(panel));
    panel->orderFront();
    auto *fade = new QPropertyAnimation(panel, "windowOpacity", panel);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(Motion::easeOut());
    QObject::connect(fade, &QPropertyAnimation::finished, panel, [panel] {
        panel->orderOut();
        panel->close();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return panel;
}

} // namespace quillo
