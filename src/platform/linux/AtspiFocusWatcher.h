// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/linux/AccessibilitySwitch.h"

#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct _GMainContext;
struct _GMainLoop;
struct _GSource;
struct _AtspiAccessible;
struct _AtspiEvent;
struct _AtspiEventListener;

namespace quillo {

// The AT-SPI client of the process, on a thread of its own with its own GLib loop: libatspi keeps global
// state and answers every question with a blocking D-Bus call (here cut short after 0.1 s), so it never
// runs on the interface thread. Between start and stop it follows the focused control and its caret and
// reports them to the sink, on its own thread. Only roles and extents are read, never text. One for the
// process: libatspi does not start again once shut down.
class AtspiFocusWatcher
{
public:
    struct Report
    {
        enum class Kind { focus, caret } kind = Kind::focus;
        // focus: the control takes a password, or may: its role cannot be read, or the focused window is
        // of a program that shows nothing to the bus
        bool password = false;
        // caret: in screen pixels; from the text, or (control set) the control's own extents
        std::optional<QRect> atCaret;
        std::optional<QRect> beforeCaret;
        std::optional<QRect> control;
    };
    using Sink = std::function<void(const Report &)>;

    static constexpr int callTimeoutMs = 100;
    // The search for the control focused at start gives up after this many objects (a browser's page
    // may hold thousands).
    static constexpr int searchLimit = 400;
    // With the desktop's accessibility switch just turned on, programs take a moment to show their
    // controls: the search at start repeats this often, for this long, before the focus counts as found
    // nowhere (what is typed stays masked meanwhile).
    static constexpr int searchAgainMs = 200;
    static constexpr int settleMs = 3000;
    // How often the focused control is asked whether it still has the focus.
    static constexpr int followMs = 250;

    AtspiFocusWatcher();
    ~AtspiFocusWatcher();
    AtspiFocusWatcher(const AtspiFocusWatcher &) = delete;
    AtspiFocusWatcher &operator=(const AtspiFocusWatcher &) = delete;

    // False without a session bus (where the accessibility bus is found). The first start starts the
    // thread; the focus found then is reported as a focus report: a password too where the active
    // window belongs to no program on the bus (its fields cannot be told apart), not one where an active
    // window has no focused control.
    // A desktop accessibility switch that is off is turned on until stop, so that every program's
    // password fields can be told apart.
    bool start(Sink sink);
    // The sink is not called once the thread has taken the stop; the caller's sink must stay safe until
    // then (see AtspiAccessibilityFocus).
    void stop();

    // libatspi's event callback, on the thread.
    void handleEvent(_AtspiEvent *event);

private:
    void run();
    void invoke(std::function<void()> work);
    void listen();
    void unlisten();
    void reportFocus(_AtspiAccessible *focused);
    void reportCaret(_AtspiAccessible *object, int offset);
    void searchFocus();
    void searchLater();
    void followFocus();
    void stopFollowing();
    void checkFocus();
    void stopSearching();
    void restoreSwitch();
    _AtspiAccessible *focusedUnder(_AtspiAccessible *object, int &budget);
    void deliver(const Report &report);

    std::thread m_thread;
    _GMainContext *m_context = nullptr;
    _GMainLoop *m_loop = nullptr;
    std::atomic<bool> m_stopping{false};

    // The worker's alone.
    bool m_ready = false;
    Sink m_sink;
    _AtspiEventListener *m_listener = nullptr;
    _AtspiAccessible *m_focused = nullptr; // a reference of ours
    AccessibilitySwitch m_switch;
    qint64 m_searchUntil = 0; // monotonic microseconds
    _GSource *m_searchAgain = nullptr;
    _GSource *m_follow = nullptr;
    bool m_hiddenLogged = false;
};

} // namespace quillo
