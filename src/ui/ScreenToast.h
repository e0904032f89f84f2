// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QScreen;

namespace quillo {

class HUDWindow;
class Scheduler;
class WindowSystem;

// The one notice that floats above everything, for work without a window of its own. At most one
// is on screen: a new toast cuts the old one off at once, and a generation counter keeps an older
// toast's timer from closing a newer one.
class ScreenToast : public QObject
{
    Q_OBJECT
public:
    static constexpr double noticeDuration = 2.2;
    static constexpr double workDuration = 30;
    static constexpr double actionExtraDuration = 2.5;
    static constexpr int bottomMargin = 40;
    static constexpr int rise = 8;

    // windowSystem places the toasts and tells where the pointer is; both must outlive the toast.
    ScreenToast(Scheduler &scheduler, WindowSystem &windowSystem, QObject *parent = nullptr);
    ~ScreenToast() override;

    // Durations in seconds. The action runs when its button is pressed, then the toast fades out.
    void show(const QString &title, const std::optional<QString> &detail, const QString &symbol,
              const std::optional<QString> &actionTitle, std::function<void()> action, double duration);
    // Fades out and removes the toast on screen, if any.
    void dismiss();
    // Changes the detail of the toast of that generation while it is on screen, without showing it anew.
    void updateDetail(qint64 generation, const QString &detail);

    qint64 generation() const { return m_generation; }
    HUDWindow *current() const { return m_current; }
    // The final frame of a panel of a size on a screen: centred, 40 points above the bottom of the
    // screen's work area for a panel with a 16-point margin around its glass. The shadow's further room
    // below hangs lower, so that the glass itself sits where that rule puts it.
    static QRect frameOn(const QScreen &screen, const QSize &size);
    // How much lower than the 40-point rule the panel's frame sits.
    static int shadowDrop();

private:
    QScreen *screenUnderPointer() const;

    Scheduler &m_scheduler;
    WindowSystem &m_windowSystem;
    qint64 m_generation = 0;
    QPointer<HUDWindow> m_current;
};

} // namespace quillo
