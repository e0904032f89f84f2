// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HUDWindow.h"

#include "core/WindowRole.h"
#include "platform/WindowSystem.h"

#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace quillo {

namespace {

QList<HUDWindow *> &allPanels()
{
    static QList<HUDWindow *> panels;
    return panels;
}

} // namespace

HUDWindow::HUDWindow(const QRect &contentRect, int level, WindowSystem &windowSystem, bool activates)
    : QWidget(nullptr), m_windowSystem(windowSystem), m_level(level), m_activates(activates),
      m_translucent(windowSystem.compositorActive()), m_setsWindowOpacity(windowSystem.setsWindowOpacity()),
      m_waitsForFrames(windowSystem.waitsForFrames())
{
    // Translucency has to be chosen before the native window exists.
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setAttribute(Qt::WA_ShowWithoutActivating, !m_activates);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(!m_translucent);
    applyFlags();
    // While one shows, the user is in the middle of something (no update notice, for one).
    setProperty(windowRoleProperty, int(WindowRole::hud));
    setGeometry(contentRect);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    allPanels().append(this);
}

HUDWindow::~HUDWindow()
{
    allPanels().removeAll(this);
}

void HUDWindow::applyFlags()
{
    Qt::WindowFlags flags =
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;
    if (!m_acceptsKey)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (m_ignoresMouse)
        flags |= Qt::WindowTransparentForInput;
    if (m_ignoresMouse && !m_acceptsKey)
        flags |= m_windowSystem.panelFlags(WindowSystem::Panel::clickThrough);
    // Above the selection overlay, which covers whole displays.
    if (m_level > screenSaver)
        flags |= m_windowSystem.panelFlags(WindowSystem::Panel::aboveCover);
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    // Changing flags hides a shown window; put it back where it was.
    if (wasVisible)
        orderFront();
}

void HUDWindow::setAcceptsKey(bool accepts)
{
    if (m_acceptsKey == accepts)
        return;
    m_acceptsKey = accepts;
    applyFlags();
}

void HUDWindow::setIgnoresMouseEvents(bool ignores)
{
    if (m_ignoresMouse == ignores)
        return;
    m_ignoresMouse = ignores;
    applyFlags();
}

void HUDWindow::setContentWidget(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
    applyPaintedOpacity();
}

qreal HUDWindow::windowOpacity() const
{
    return m_setsWindowOpacity ? QWidget::windowOpacity() : m_paintedOpacity;
}

void HUDWindow::setWindowOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (m_setsWindowOpacity) {
        QWidget::setWindowOpacity(opacity);
        return;
    }
    m_paintedOpacity = opacity;
    applyPaintedOpacity();
}

void HUDWindow::applyPaintedOpacity()
{
    if (!m_content || m_setsWindowOpacity)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_content->graphicsEffect());
    if (m_paintedOpacity >= 1) {
        // Opaque again: painted straight, without the effect's extra pass.
        if (effect)
            m_content->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(effect);
    }
    effect->setOpacity(m_paintedOpacity);
}

void HUDWindow::orderFront()
{
    ++m_orderedFront;
    show();
    if (QWindow *handle = windowHandle())
        m_windowSystem.makeOmnipresent(*handle);
    restack();
}

void HUDWindow::makeKeyAndOrderFront()
{
    orderFront();
    if (m_acceptsKey)
        activateWindow();
}

void HUDWindow::orderOut()
{
    betweenFrames([this, front = m_orderedFront] {
        if (front == m_orderedFront)
            hide();
    });
}

void HUDWindow::dispose()
{
    betweenFrames([this] {
        hide();
        deleteLater();
    });
}

void HUDWindow::betweenFrames(std::function<void()> action)
{
    // Asked once, when made: a panel fading out may outlive a window system that was only the tests'.
    if (m_waitsForFrames)
        m_windowSystem.betweenFrames(windowHandle(), std::move(action));
    else
        action();
}

void HUDWindow::restack()
{
    QList<HUDWindow *> panels = visiblePanels();
    std::stable_sort(panels.begin(), panels.end(),
                     [](const HUDWindow *a, const HUDWindow *b) { return a->m_level < b->m_level; });
    for (HUDWindow *panel : panels)
        panel->raise();
}

void HUDWindow::raiseAbove(int level)
{
    QList<HUDWindow *> panels = visiblePanels();
    std::stable_sort(panels.begin(), panels.end(),
                     [](const HUDWindow *a, const HUDWindow *b) { return a->m_level < b->m_level; });
    for (HUDWindow *panel : panels) {
        if (panel->m_level > level)
            panel->raise();
    }
}

QList<HUDWindow *> HUDWindow::visiblePanels()
{
    QList<HUDWindow *> panels;
    for (HUDWindow *panel : allPanels()) {
        if (panel->isVisible())
            panels.append(panel);
    }
    return panels;
}

void HUDWindow::setOpaqueShape(const QRect &shape, qreal radius)
{
    m_opaqueShape = shape;
    m_opaqueRadius = radius;
    applyShape();
}

void HUDWindow::setCutAway(bool cut)
{
    if (m_cutAway == cut)
        return;
    m_cutAway = cut;
    applyShape();
}

void HUDWindow::setContentShape(const QRegion &shape)
{
    if (m_contentShape == shape)
        return;
    const bool hadShape = !m_contentShape.isEmpty();
    m_contentShape = shape;
    applyShape();
    if (hadShape || !shape.isEmpty())
        applyInputShape();
}

void HUDWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyShape();
}

void HUDWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A change of flags makes a new native window, without the input shape of the old one.
    if (!m_contentShape.isEmpty())
        applyInputShape();
}

void HUDWindow::applyInputShape()
{
    // A panel that ignores the mouse keeps the empty input region Qt gives it.
    if (!m_translucent || m_ignoresMouse || !windowHandle())
        return;
    m_windowSystem.setInputRegion(*windowHandle(), m_contentShape);
}

void HUDWindow::applyShape()
{
    if (m_cutAway) {
        // An empty mask would mean none at all: a pixel beside the window leaves nothing of it.
        setMask(QRegion(-1, -1, 1, 1));
        return;
    }
    if (!m_contentShape.isEmpty()) {
        if (m_translucent)
            clearMask();
        else
            setMask(m_contentShape);
        return;
    }
    if (m_translucent || m_opaqueShape.isEmpty()) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(m_opaqueShape), m_opaqueRadius, m_opaqueRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace quillo
