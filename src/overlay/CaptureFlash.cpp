// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureFlash.h"

#include "platform/ScreenTint.h"
#include "platform/WindowSystem.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>

namespace quillo {

namespace {

class FlashView : public QWidget
{
public:
    explicit FlashView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::flash()); }
};

// Fades a tint drawn on the screen; the tint goes with it.
class TintFade : public QVariantAnimation
{
public:
    TintFade(std::unique_ptr<ScreenTint> tint, int duration, int frameMs)
        : m_tint(std::move(tint)), m_frameMs(frameMs)
    {
        setStartValue(1.0);
        setEndValue(0.0);
        setDuration(duration);
        setEasingCurve(Motion::easeOut());
        m_tint->setOpacity(1.0);
        m_sinceDrawn.start();
    }

protected:
    void updateCurrentValue(const QVariant &value) override
    {
        if (!m_sinceDrawn.isValid() || m_sinceDrawn.elapsed() < m_frameMs)
            return;
        m_tint->setOpacity(value.toDouble());
        m_sinceDrawn.restart();
    }

private:
    std::unique_ptr<ScreenTint> m_tint;
    int m_frameMs;
    QElapsedTimer m_sinceDrawn;
};

} // namespace

CaptureFlash::~CaptureFlash()
{
    for (const QPointer<HUDWindow> &panel : std::as_const(m_idle) + std::as_const(m_fading))
        delete panel.data();
    for (const QPointer<QObject> &fade : std::as_const(m_tints))
        delete fade.data();
}

qsizetype CaptureFlash::screenFlashes() const
{
    return std::count_if(m_tints.cbegin(), m_tints.cend(),
                         [](const QPointer<QObject> &fade) { return fade; });
}

bool CaptureFlash::flashes(const QRectF &rect)
{
    // Written so that NaN compares false and gets no flash.
    return rect.width() > 2 && rect.height() > 2;
}

HUDWindow *CaptureFlash::show(const QRectF &rect)
{
    if (!flashes(rect) || tintScreen(rect))
        return nullptr;
    HUDWindow *panel = takePanel();
    panel->setGeometry(rect.toAlignedRect());
    panel->setWindowOpacity(1.0);
    panel->orderFront();
    auto *fade = new QPropertyAnimation(panel, "windowOpacity", panel);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(Motion::easeOut());
    QObject::connect(fade, &QPropertyAnimation::finished, panel, [this, panel] { putBack(panel); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_fading.append(panel);
    return panel;
}

bool CaptureFlash::tintScreen(const QRectF &rect)
{
    std::unique_ptr<ScreenTint> tint = m_windowSystem.tintScreen(rect.toAlignedRect(), Theme::flash());
    if (!tint)
        return false;
    auto *fade = new TintFade(std::move(tint), fadeMs, screenFrameMs);
    QObject::connect(fade, &QAbstractAnimation::finished, fade, [this, fade] {
        m_tints.removeAll(fade);
        fade->deleteLater();
    });
    m_tints.removeAll(nullptr);
    m_tints.append(fade);
    fade->start();
    return true;
}

HUDWindow *CaptureFlash::takePanel()
{
    while (!m_idle.isEmpty()) {
        if (HUDWindow *panel = m_idle.takeLast())
            return panel;
    }
    auto *panel = new HUDWindow(QRect(0, 0, 1, 1), HUDWindow::screenSaver, m_windowSystem);
    panel->setIgnoresMouseEvents(true);
    panel->setContentWidget(new FlashView(panel));
    return panel;
}

void CaptureFlash::putBack(HUDWindow *panel)
{
    m_fading.removeAll(panel);
    panel->orderOut();
    if (m_idle.size() < keptPanels)
        m_idle.append(panel);
    else
        panel->deleteLater();
}

} // namespace quillo
