// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputMonitor.h"
#include "platform/x11/XcbOwnConnection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>

#include <memory>

class QSocketNotifier;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_ge_generic_event_t;

namespace quillo {

// Clicks, key presses and pointer moves through XInput 2 raw events on the root window, on a connection of
// its own. Raw events are copies: every program still gets its input. They are selected only between start
// and stop. Characters come from xkbcommon with the keyboard's map, its modifiers followed press by press;
// a press of a key already held is a repeat.
class X11InputMonitor final : public InputMonitor
{
    Q_OBJECT

public:
    // displayName empty: $DISPLAY.
    explicit X11InputMonitor(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11InputMonitor() override;

    bool start() override;
    void stop() override;

private:
    struct XkbFree
    {
        void operator()(xkb_context *context) const;
        void operator()(xkb_keymap *keymap) const;
        void operator()(xkb_state *state) const;
    };

    bool loadKeyboard();
    bool select(bool on);
    void processEvents();
    void handle(const xcb_ge_generic_event_t *event, bool &moved);
    void keyDown(uint32_t keycode);
    void keyUp(uint32_t keycode);

    QByteArray m_displayName;
    XcbOwnConnection::Pointer m_connection;
    uint32_t m_root = 0;
    uint8_t m_xinputOpcode = 0;
    QSocketNotifier *m_notifier = nullptr;
    std::unique_ptr<xkb_context, XkbFree> m_context;
    std::unique_ptr<xkb_keymap, XkbFree> m_keymap;
    std::unique_ptr<xkb_state, XkbFree> m_state;
    QSet<uint32_t> m_held;
    QElapsedTimer m_lastMove;
    bool m_running = false;
};

// Opens an X11InputMonitor for each recording that needs one.
class X11InputMonitorBackend final : public InputMonitorBackend
{
public:
    std::unique_ptr<InputMonitor> open() override { return std::make_unique<X11InputMonitor>(); }
};

} // namespace quillo
