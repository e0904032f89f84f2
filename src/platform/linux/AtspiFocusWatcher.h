// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

struct _GMainContext;
struct _GMainLoop;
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
        bool password = false; // focus: the control takes a password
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

    AtspiFocusWatcher();
    ~AtspiFocusWatcher();
    AtspiFocusWatcher(const AtspiFocusWatcher &) = delete;
    AtspiFocusWatcher &operator=(const AtspiFocusWatcher &) = delete;

    // False without a session bus (where the accessibility bus is found). The first start starts the
    // thread; the focus found then is reported as a focus report (not a password when none is found).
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
};

} // namespace quillo
