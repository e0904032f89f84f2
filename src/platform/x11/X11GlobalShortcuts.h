// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcutBackend.h"
#include "platform/x11/XcbOwnConnection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <memory>

struct xcb_connection_t;
struct _XCBKeySymbols; // xcb_key_symbols_t
class QSocketNotifier;

namespace quillo {

// Global shortcuts on X11: passive key grabs (XGrabKey) on the root window through a connection of its own,
// so presses arrive whatever Qt platform plugin runs. Each chord is grabbed with every combination of Caps
// Lock and Num Lock, which would otherwise make the grab miss. A grab the server refuses (BadAccess) means
// another client holds the keys. The server answers at once; the answer is still handed on queued, so a
// caller sees the same order of events as from a desktop that binds keys later.
// While one of our own windows holds the keyboard (an overlay's active grab), the server suspends every
// passive grab and sends the keys to that window on Qt's connection instead; a bound chord arriving there is
// reported as a press as well, and kept from the window.
class X11GlobalShortcuts : public QObject, public GlobalShortcutBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // displayName empty: $DISPLAY.
    explicit X11GlobalShortcuts(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11GlobalShortcuts() override;

    bool available() const override;
    void setPressHandler(PressHandler handler) override;
    void grab(const QString &id, KeyChord chord, GrabCompletion done) override;
    void release(const QString &id) override;
    std::optional<KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                              quint32 nativeScanCode) const override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Grab
    {
        KeyChord chord;
        QList<uint8_t> keycodes;
        uint16_t modifiers = 0;
    };
    struct KeySymbolsDeleter
    {
        void operator()(_XCBKeySymbols *symbols) const;
    };

    bool take(const QString &id, KeyChord chord);
    void readModifierMasks();
    std::optional<Grab> resolve(KeyChord chord) const;
    bool takeKeys(const Grab &grab);
    void releaseKeys(const Grab &grab, const QString &exceptId);
    QList<uint16_t> lockVariants() const;
    // What grab asks of the server: each of its keycodes with its modifiers and each lock variant
    // (keycode << 16 | modifiers).
    QList<quint32> combinations(const Grab &grab) const;
    void processEvents();
    // The id whose chord the press is, none for another key or a key repeat.
    std::optional<QString> matchPress(uint8_t keycode, uint16_t state, uint32_t time) const;
    void handleKeyPress(uint8_t keycode, uint16_t state, uint32_t time);
    void handleMappingChange();
    // Every combination the server grants us now.
    QSet<quint32> heldKeys() const;

    XcbOwnConnection::Pointer m_connection;
    std::unique_ptr<_XCBKeySymbols, KeySymbolsDeleter> m_symbols;
    uint32_t m_root = 0;
    QSocketNotifier *m_notifier = nullptr;
    bool m_filtering = false;
    PressHandler m_handler;
    QHash<QString, Grab> m_grabs;
    uint16_t m_altMask = 0;
    uint16_t m_superMask = 0;
    uint16_t m_numLockMask = 0;
    // Key repeat sends release + press with one timestamp; only the first press counts.
    uint8_t m_lastReleasedKeycode = 0;
    uint32_t m_lastReleaseTime = 0;
};

} // namespace quillo
