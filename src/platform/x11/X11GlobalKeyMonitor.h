// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyMonitor.h"
#include "platform/x11/XcbOwnConnection.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace quillo {

// Escape (and Return) anywhere, through XInput 2 raw key presses selected on the root window of a connection
// of its own. Raw events are copies: the focused client still gets its key. The selection exists only while a
// watch runs, so no key press reaches us at any other time; each event's key code is compared with the
// watched keys' and dropped.
class X11GlobalKeyMonitor : public QObject, public GlobalKeyMonitor
{
    Q_OBJECT

public:
    // displayName empty: $DISPLAY.
    explicit X11GlobalKeyMonitor(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11GlobalKeyMonitor() override;

    // The server speaks XInput 2.
    bool available() const;
    bool watchEscape(std::function<void()> pressed) override;
    bool watchEscapeAndConfirm(std::function<void(Key)> pressed) override;
    void stopWatching() override;

private:
    bool watch(QList<uint32_t> keysyms, std::function<void(Key)> pressed);
    bool selectRawKeyPresses(bool on);
    QList<uint8_t> keycodesOf(uint32_t keysym) const;
    void processEvents();

    XcbOwnConnection::Pointer m_connection;
    uint32_t m_root = 0;
    uint8_t m_xinputOpcode = 0;
    QSocketNotifier *m_notifier = nullptr;
    QList<uint8_t> m_escape;
    QList<uint8_t> m_confirm;
    std::function<void(Key)> m_pressed;
};

} // namespace quillo
