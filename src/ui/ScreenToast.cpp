// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScreenToast.h"

#include "platform/WindowSystem.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToastView.h"
#include "ui/Theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quillo {

ScreenToast::ScreenToast(Scheduler &scheduler, WindowSystem &windowSystem, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_windowSystem(windowSystem)
{
}

ScreenToast::~ScreenToast()
{
    delete m_current;
}

QScreen *ScreenToast::screenUnderPointer() const
{
    // Where the pointer is not told, the primary screen.
    const std::optional<QPointF> pointer = m_windowSystem.pointerPosition();
    if (QScreen *screen = pointer ? QGuiApplication::screenAt(pointer->toPoint()) : nullptr)
        return screen;
    return QGuiApplication::primaryScreen();
}

QRect ScreenToast::frameOn(const QScreen &screen, const QSize &size)
{
    const QRect area = screen.availableGeometry();
    const int x = int(std::lround(area.center().x() + 0.5 - size.width() / 2.0));
    const int y = area.bottom() + 1 - bottomMargin - size.height() + shadowDrop();
    return {QPoint(x, y), size};
}

int ScreenToast::shadowDrop()
{
    constexpr int designMargin = 16;
    return std::max(0, Theme::hudShadowMargins().bottom() - designMargin);
}

void ScreenToast::show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
                       const std::optional<QString> &actionTitle, std::function<void()> action,
                       double duration)
{
    const qint64 generation = ++m_generation;
    if (m_current)
        m_current->orderOut();

    auto *view = new ScreenToastView(title, detail, symbol, actionTitle);
    const QSize size = view->sizeHint();
    QScreen *screen = screenUnderPointer();
    if (!screen) {
        delete view;
        return;
    }
    const QRect frame = frameOn(*screen, size);
    const bool reduceMotion = ReduceMotion::isOn();
    auto *panel =
        new HUDWindow(frame.translated(0, reduceMotion ? 0 : rise), HUDWindow::status, m_windowSystem);
    panel->setIgnoresMouseEvents(!actionTitle.has_value());
    panel->setContentWidget(view);
    connect(view, &ScreenToastView::actionTriggered, this, [this, action, generation, panel] {
        // A toast already fading out still takes clicks; its action must not run a second time.
        if (m_current != panel)
            return;
        if (action)
            action();
        // An action that shows its own toast has already replaced this one; leave the new one be.
        if (m_generation == generation)
            dismiss();
    });
    panel->setWindowOpacity(0);
    panel->orderFront();
    if (!reduceMotion)
        Motion::animateFrame(panel, frame, Motion::Curve::standard);
    Motion::animateAlpha(panel, 1, Motion::Curve::standard);
    // The previous panel is dropped now that the new one replaces it.
    if (m_current && m_current != panel)
        disposeLater(m_current);
    m_current = panel;

    const double seconds = duration + (actionTitle ? actionExtraDuration : 0);
    m_scheduler.schedule(qint64(std::llround(seconds * 1000)), this, [this, generation] {
        if (m_generation == generation)
            dismiss();
    });
}

void ScreenToast::updateDetail(qint64 generation, const QString &detail)
{
    if (generation != m_generation || !m_current)
        return;
    if (auto *view = m_current->findChild<ScreenToastView *>())
        view->setDetail(detail);
}

void ScreenToast::dismiss()
{
    if (!m_current)
        return;
    HUDWindow *panel = m_current;
    m_current = nullptr;
    // The toast's own action button dismisses it too.
    Motion::animateAlpha(panel, 0, Motion::Curve::standard, [panel] { disposeLater(panel); });
}

} // namespace quillo
