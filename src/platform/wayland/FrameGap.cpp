// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/FrameGap.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace quillo {

namespace {

// One wait on one window; it deletes itself once the action ran or the window went.
class Wait : public QObject
{
public:
    Wait(QWindow &window, std::function<void()> action) : QObject(&window), m_action(std::move(action))
    {
        window.installEventFilter(this);
        QTimer::singleShot(FrameGap::capMs, this, [this] { finish(); });
        window.requestUpdate();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Not taken: a window that stays shown still paints the update it asked for.
        if (event->type() == QEvent::UpdateRequest)
            finish();
        return false;
    }

private:
    void finish()
    {
        if (!m_action)
            return;
        parent()->removeEventFilter(this);
        deleteLater();
        std::exchange(m_action, {})();
    }

    std::function<void()> m_action;
};

} // namespace

void FrameGap::after(QWindow &window, std::function<void()> action)
{
    if (!window.handle() || !window.isVisible()) {
        action();
        return;
    }
    new Wait(window, std::move(action));
}

} // namespace quillo
