// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PlainWindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

namespace quillo {

namespace {
constexpr int parkGap = 64;
}

std::optional<QPointF> PlainWindowSystem::pointerPosition() const
{
    return QPointF(QCursor::pos());
}

Qt::KeyboardModifiers PlainWindowSystem::keyboardModifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

void PlainWindowSystem::coverDisplay(QWindow &window)
{
    window.raise();
}

std::optional<QRect> PlainWindowSystem::readyPlace(const QRect &frame) const
{
    return outOfSight(frame);
}

QRect PlainWindowSystem::outOfSight(const QRect &frame)
{
    return QRect(QPoint(-frame.width() - parkGap, -frame.height() - parkGap), frame.size());
}

void PlainWindowSystem::takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer)
{
    // Qt's platforms other than xcb and Wayland have no grabs to refuse: a false is their only answer.
    const bool held =
        window.setKeyboardGrabEnabled(true) && (keyboardOnly || window.setMouseGrabEnabled(true));
    answer(held ? InputGrant::held : InputGrant::unsupported);
}

void PlainWindowSystem::releaseInput(QWindow &window)
{
    window.setKeyboardGrabEnabled(false);
    window.setMouseGrabEnabled(false);
}

} // namespace quillo
