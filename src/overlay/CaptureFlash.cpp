// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureFlash.h"

#include "core/WindowRole.h"
#include "platform/WindowSystem.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QBackingStore>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>
#include <utility>

namespace quillo {

namespace {

class FlashView : public QWidget
{
public:
    explicit FlashView(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    // Runs after each frame painted from now on, until set to nothing.
    void afterEachPaint(std::function<void()> painted) { m_painted = std::move(painted); }
    // How much of the flash's colour shows, 0 to 1: its fade where the window's opacity cannot be set.
    void setStrength(qreal strength)
    {
        if (strength == m_strength)
            return;
        m_strength = strength;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor colour = Theme::flash();
        colour.setAlphaF(float(colour.alphaF() * std::clamp(m_strength, 0.0, 1.0)));
        QPainter(this).fillRect(rect(), colour);
        if (m_painted)
            QTimer::singleShot(0, this, m_painted);
    }

private:
    std::function<void()> m_painted;
    qreal m_strength = 1;
};

} // namespace

CaptureFlash::CaptureFlash(WindowSystem &windowSystem, int pagesKeptMs) : m_windowSystem(windowSystem)
{
    m_pagesKept.setSingleShot(true);
    m_pagesKept.setInterval(pagesKeptMs);
    m_pagesKept.callOnTimeout([this] { releaseIdlePages(); });
}

CaptureFlash::~CaptureFlash()
{
    for (const QPointer<HUDWindow> &panel : std::as_const(m_idle) + std::as_const(m_fading))
        delete panel.data();
}

bool CaptureFlash::flashes(const QRectF &rect)
{
    // Written so that NaN compares false and gets no flash.
    return rect.width() > 2 && rect.height() > 2;
}

HUDWindow *CaptureFlash::show(const QRectF &rect)
{
    if (!flashes(rect))
        return nullptr;
    HUDWindow *panel = takePanel();
    auto *view = static_cast<FlashView *>(panel->contentWidget());
    view->afterEachPaint(nullptr);
    view->setStrength(1.0);
    panel->setGeometry(rect.toAlignedRect());
    if (m_released.removeAll(panel) > 0) {
        if (QBackingStore *store = panel->backingStore())
            m_windowSystem.refillPaintMemory(*store);
        panel->update();
    }
    panel->setWindowOpacity(1.0);
    panel->setProperty(windowRoleProperty, int(WindowRole::hud));
    panel->orderFront();
    QVariantAnimation *fade = nullptr;
    if (m_windowSystem.setsWindowOpacity()) {
        fade = new QPropertyAnimation(panel, "windowOpacity", panel);
    } else {
        // A panel's painted opacity takes an extra pass over the whole display each frame, tens of
        // milliseconds of the interface thread while the capture's file waits for it: the view paints its
        // colour fainter instead.
        fade = new QVariantAnimation(panel);
        QObject::connect(fade, &QVariantAnimation::valueChanged, view,
                         [view](const QVariant &strength) { view->setStrength(strength.toReal()); });
    }
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(Motion::easeOut());
    QObject::connect(fade, &QPropertyAnimation::finished, panel, [this, panel] { putBack(panel); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_fading.append(panel);
    return panel;
}

void CaptureFlash::prepare(const QRect &display)
{
    const std::optional<QRect> place = m_windowSystem.readyPlace(display);
    if (!place || m_idle.size() >= keptPanels)
        return;
    HUDWindow *panel = takePanel();
    panel->setGeometry(*place);
    panel->setProperty(windowRoleProperty, int(WindowRole::other));
    // Waiting from the start would hold a display-sized buffer while the agent idles. Every frame until its
    // first flash gives the pages back: the server may expose the waiting panel again after its first frame
    // (mapped, moved out of sight), and that frame filled them in again after the first release.
    static_cast<FlashView *>(panel->contentWidget())->afterEachPaint([this, waiting = QPointer(panel)] {
        if (!m_idle.contains(waiting))
            return;
        m_released.removeAll(waiting);
        releaseIdlePages();
    });
    panel->orderFront();
    m_idle.append(panel);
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
    if (m_idle.size() >= keptPanels) {
        disposeLater(panel);
        return;
    }
    m_idle.append(panel);
    // Waiting, the panel is no sign that the user is in the middle of something.
    panel->setProperty(windowRoleProperty, int(WindowRole::other));
    // It waits mapped out of sight where it can: mapping a display-sized window again costs the server tens
    // of milliseconds (without a compositor) while the next capture waits; a move costs next to nothing.
    if (const std::optional<QRect> place = m_windowSystem.readyPlace(panel->geometry()))
        panel->setGeometry(*place);
    else
        panel->orderOut();
    m_pagesKept.start();
}

void CaptureFlash::releaseIdlePages()
{
    for (const QPointer<HUDWindow> &panel : std::as_const(m_idle)) {
        // A hidden panel is the hidden windows' business.
        if (!panel || !panel->isVisible() || !panel->backingStore() || m_released.contains(panel))
            continue;
        m_windowSystem.releasePaintMemory(*panel->backingStore());
        m_released.append(panel);
    }
}

} // namespace quillo
