// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HiddenWindowMemory.h"

#include "core/WindowRole.h"
#include "platform/WindowSystem.h"
#include "ui/Scheduler.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace quillo {

namespace {

bool isOverlay(const QWidget *window)
{
    const QVariant role = window->property(windowRoleProperty);
    return role.isValid() && role.toInt() == int(WindowRole::overlay);
}

// A hidden or shown top-level widget; a hide or show of a child, or of a window inside a widget, is none.
QWidget *topLevelOf(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Hide && event->type() != QEvent::Show)
        return nullptr;
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->isWindow() && !isOverlay(widget) ? widget : nullptr;
}

} // namespace

HiddenWindowMemory::HiddenWindowMemory(WindowSystem &windowSystem, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_windowSystem(windowSystem), m_scheduler(scheduler)
{
    qApp->installEventFilter(this);
}

HiddenWindowMemory::~HiddenWindowMemory()
{
    qApp->removeEventFilter(this);
}

bool HiddenWindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    if (QWidget *window = topLevelOf(watched, event)) {
        // A spontaneous hide is the window manager's (minimised, another workspace): the window is still
        // the user's, and its memory is only the size of what they are looking at.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            hidden(window);
        else if (event->type() == QEvent::Show)
            shown(window);
    }
    return false;
}

void HiddenWindowMemory::track(QWidget *window)
{
    if (m_windows.contains(window))
        return;
    m_windows.insert(window, {});
    connect(window, &QObject::destroyed, this, [this](QObject *gone) { m_windows.remove(gone); });
}

void HiddenWindowMemory::hidden(QWidget *window)
{
    track(window);
    const quint64 hiding = ++m_hidings;
    m_windows[window].hiding = hiding;
    m_scheduler.schedule(hiddenMs, window, [self = QPointer(this), window, hiding] {
        if (self)
            self->release(window, hiding);
    });
}

void HiddenWindowMemory::shown(QWidget *window)
{
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    found->hiding = 0;
    if (!std::exchange(found->released, false))
        return;
    // The buffer holds zeros now; without a paint of the whole window the server would be handed those.
    if (QBackingStore *store = window->backingStore())
        m_windowSystem.refillPaintMemory(*store);
    window->update();
}

void HiddenWindowMemory::release(QWidget *window, quint64 hiding)
{
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || found->hiding != hiding || window->isVisible())
        return;
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    m_windowSystem.releasePaintMemory(*store);
    found->released = true;
}

} // namespace quillo
