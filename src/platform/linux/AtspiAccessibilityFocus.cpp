// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AtspiAccessibilityFocus.h"

#include "platform/CaretRectangle.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillo {

namespace {

std::optional<QRectF> inPoints(const std::optional<QRect> &pixels)
{
    return pixels ? std::optional(AtspiAccessibilityFocus::toPoints(*pixels)) : std::nullopt;
}

} // namespace

AtspiAccessibilityFocus::AtspiAccessibilityFocus(AtspiFocusWatcher &watcher, QObject *parent)
    : AccessibilityFocus(parent), m_watcher(watcher)
{
}

AtspiAccessibilityFocus::~AtspiAccessibilityFocus()
{
    stop();
}

bool AtspiAccessibilityFocus::start()
{
    stop();
    m_channel = std::make_shared<Channel>();
    m_channel->target = this;
    return m_watcher.start([channel = m_channel](const AtspiFocusWatcher::Report &report) {
        const std::lock_guard hold(channel->lock);
        if (AtspiAccessibilityFocus *target = channel->target)
            QMetaObject::invokeMethod(
                target, [target, report] { target->receive(report); }, Qt::QueuedConnection);
    });
}

void AtspiAccessibilityFocus::stop()
{
    if (!m_channel)
        return;
    {
        const std::lock_guard hold(m_channel->lock);
        m_channel->target = nullptr;
    }
    m_channel.reset();
    m_watcher.stop();
}

QRectF AtspiAccessibilityFocus::toPoints(const QRect &pixels)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect points = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        const QRect native(points.topLeft(), points.size() * ratio);
        if (!native.contains(pixels.center()))
            continue;
        const QPointF origin = points.topLeft();
        return QRectF(origin + (QPointF(pixels.topLeft()) - origin) / ratio, QSizeF(pixels.size()) / ratio);
    }
    return QRectF(pixels);
}

void AtspiAccessibilityFocus::receive(const AtspiFocusWatcher::Report &report)
{
    if (report.kind == AtspiFocusWatcher::Report::Kind::focus) {
        emit focusChanged(report.password);
        return;
    }
    if (const auto caret = CaretRectangle::choose(inPoints(report.atCaret), inPoints(report.beforeCaret),
                                                  inPoints(report.control)))
        emit caretMoved(*caret);
}

} // namespace quillo
