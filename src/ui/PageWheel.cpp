// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PageWheel.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QWheelEvent>
#include <QWidget>

namespace quillo::PageWheel {

bool passOn(QWidget *control, QWheelEvent *event)
{
    event->ignore();
    for (QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        auto *page = qobject_cast<QAbstractScrollArea *>(up);
        if (!page || !page->viewport()->isAncestorOf(control))
            continue;
        // Sent, not left to travel up: Qt passes on only the wheel events that came from the window system.
        QWidget *viewport = page->viewport();
        QWheelEvent scroll(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                           event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                           event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(viewport, &scroll);
        event->accept();
        return true;
    }
    return false;
}

bool keptFromUnfocused(QWidget *control, QEvent *event)
{
    if (event->type() != QEvent::Wheel || control->hasFocus())
        return false;
    passOn(control, static_cast<QWheelEvent *>(event));
    return true;
}

} // namespace quillo::PageWheel
