// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GlobalShortcuts.h"
#include "core/Logging.h"

#include "platform/x11/X11KeysymTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <utility>

namespace quillo {

namespace {

constexpr uint32_t keysymNumLock = 0xff7f;
constexpr uint32_t keysymAltL = 0xffe9;
constexpr uint32_t keysymAltR = 0xffea;
constexpr uint32_t keysymSuperL = 0xffeb;
constexpr uint32_t keysymSuperR = 0xffec;

template <typename T> struct FreeDeleter
{
    void operator()(T *pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

} // namespace

void X11GlobalShortcuts::KeySymbolsDeleter::operator()(_XCBKeySymbols *symbols) const
{
    xcb_key_symbols_free(symbols);
}

X11GlobalShortcuts::X11GlobalShortcuts(const QByteArray &displayName, QObject *parent) : QObject(parent)
{
    XcbOwnConnection own = XcbOwnConnection::open(displayName);
    m_connection = std::move(own.connection);
    xcb_connection_t *connection = m_connection.get();
    if (xcb_connection_has_error(connection)) {
        qCWarning(lcPlatform, "Quillo: no X display for global shortcuts");
        return;
    }
    if (own.root == XCB_NONE)
        return;
    m_root = own.root;
    m_symbols.reset(xcb_key_symbols_alloc(connection));
    readModifierMasks();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalShortcuts::processEvents);

    // Only the xcb plugin talks to this server; its key codes are the server's, the same as ours.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (!available())
        return;
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it)
        releaseKeys(*it, it.key());
    xcb_flush(m_connection.get());
}

bool X11GlobalShortcuts::available() const
{
    return m_connection && !xcb_connection_has_error(m_connection.get()) && m_root && m_symbols;
}

void X11GlobalShortcuts::setPressHandler(PressHandler handler)
{
    m_handler = std::move(handler);
}

void X11GlobalShortcuts::readModifierMasks()
{
    // Which of Mod1..Mod5 carries Alt, Super and Num Lock depends on the keyboard map; these are the usual
    // ones.
    m_altMask = XCB_MOD_MASK_1;
    m_superMask = XCB_MOD_MASK_4;
    m_numLockMask = XCB_MOD_MASK_2;
    xcb_connection_t *connection = m_connection.get();
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    bool altFound = false;
    bool superFound = false;
    bool numLockFound = false;
    // Rows 3..7 are Mod1..Mod5.
    for (int modifier = 3; modifier < 8; ++modifier) {
        const auto mask = uint16_t(1u << modifier);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (!keycode)
                continue;
            const xcb_keysym_t keysym = xcb_key_symbols_get_keysym(m_symbols.get(), keycode, 0);
            if (!numLockFound && keysym == keysymNumLock) {
                m_numLockMask = mask;
                numLockFound = true;
            } else if (!altFound && (keysym == keysymAltL || keysym == keysymAltR)) {
                m_altMask = mask;
                altFound = true;
            } else if (!superFound && (keysym == keysymSuperL || keysym == keysymSuperR)) {
                m_superMask = mask;
                superFound = true;
            }
        }
    }
}

QList<uint16_t> X11GlobalShortcuts::lockVariants() const
{
    return {0, XCB_MOD_MASK_LOCK, m_numLockMask, uint16_t(XCB_MOD_MASK_LOCK | m_numLockMask)};
}

QList<quint32> X11GlobalShortcuts::combinations(const Grab &grab) const
{
    QList<quint32> result;
    for (uint8_t keycode : grab.keycodes) {
        for (uint16_t lock : lockVariants())
            result.append(quint32(keycode) << 16 | uint16_t(grab.modifiers | lock));
    }
    return result;
}

std::optional<X11GlobalShortcuts::Grab> X11GlobalShortcuts::resolve(KeyChord chord) const
{
    const auto keysym = X11KeysymTable::keysym(chord.key);
    if (!keysym)
        return std::nullopt;
    Grab grab;
    grab.chord = chord;
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(m_symbols.get(), *keysym));
    for (const xcb_keycode_t *code = keycodes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        if (!grab.keycodes.contains(*code))
            grab.keycodes.append(*code);
    }
    if (grab.keycodes.isEmpty())
        return std::nullopt;
    if (chord.modifiers & Qt::ShiftModifier)
        grab.modifiers |= XCB_MOD_MASK_SHIFT;
    if (chord.modifiers & Qt::ControlModifier)
        grab.modifiers |= XCB_MOD_MASK_CONTROL;
    if (chord.modifiers & Qt::AltModifier)
        grab.modifiers |= m_altMask;
    if (chord.modifiers & Qt::MetaModifier)
        grab.modifiers |= m_superMask;
    return grab;
}

void X11GlobalShortcuts::grab(const QString &id, KeyChord chord, GrabCompletion done)
{
    const bool taken = take(id, chord);
    if (!done)
        return;
    QMetaObject::invokeMethod(
        this, [taken, done = std::move(done)] { done(taken); }, Qt::QueuedConnection);
}

bool X11GlobalShortcuts::take(const QString &id, KeyChord chord)
{
    if (!available())
        return false;
    release(id);
    const auto resolved = resolve(chord);
    if (!resolved)
        return false;
    if (!takeKeys(*resolved))
        return false;
    m_grabs.insert(id, *resolved);
    return true;
}

bool X11GlobalShortcuts::takeKeys(const Grab &grab)
{
    xcb_connection_t *connection = m_connection.get();
    QList<xcb_void_cookie_t> cookies;
    for (const quint32 key : combinations(grab)) {
        cookies.append(xcb_grab_key_checked(connection, 1, m_root, uint16_t(key), uint8_t(key >> 16),
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error)
            refused = true;
    }
    if (refused)
        releaseKeys(grab, QString());
    // Checking the grabs waited for replies, and events that came meanwhile sit in xcb's queue, where the
    // socket notifier cannot see them.
    QMetaObject::invokeMethod(this, &X11GlobalShortcuts::processEvents, Qt::QueuedConnection);
    return !refused;
}

void X11GlobalShortcuts::release(const QString &id)
{
    const auto it = m_grabs.constFind(id);
    if (it == m_grabs.constEnd())
        return;
    const Grab grab = *it;
    m_grabs.erase(it);
    releaseKeys(grab, id);
    xcb_flush(m_connection.get());
}

void X11GlobalShortcuts::releaseKeys(const Grab &grab, const QString &exceptId)
{
    // The server keeps one grab per key combination and client: keep it while another id still uses it.
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it.key() != exceptId && it->chord == grab.chord)
            return;
    }
    for (const quint32 key : combinations(grab))
        xcb_ungrab_key(m_connection.get(), uint8_t(key >> 16), m_root, uint16_t(key));
}

std::optional<KeyChord> X11GlobalShortcuts::chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                              quint32 nativeScanCode) const
{
    // The key's first level is what the keyboard shows unshifted: Shift+4 binds "4", not "$".
    if (available() && nativeScanCode > 7 && nativeScanCode < 256) {
        const xcb_keysym_t keysym =
            xcb_key_symbols_get_keysym(m_symbols.get(), xcb_keycode_t(nativeScanCode), 0);
        if (const auto base = X11KeysymTable::qtKey(keysym))
            return KeyChord::fromKey(*base, modifiers);
    }
    const auto chord = KeyChord::fromKey(key, modifiers);
    if (!chord || !X11KeysymTable::keysym(chord->key))
        return std::nullopt;
    return chord;
}

void X11GlobalShortcuts::processEvents()
{
    if (!available())
        return;
    xcb_connection_t *connection = m_connection.get();
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS: {
            const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event.get());
            handleKeyPress(press->detail, press->state, press->time);
            break;
        }
        case XCB_KEY_RELEASE: {
            const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event.get());
            m_lastReleasedKeycode = release->detail;
            m_lastReleaseTime = release->time;
            break;
        }
        case XCB_MAPPING_NOTIFY: {
            auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event.get());
            xcb_refresh_keyboard_mapping(m_symbols.get(), mapping);
            if (mapping->request != XCB_MAPPING_POINTER)
                handleMappingChange();
            break;
        }
        default:
            break;
        }
    }
    if (xcb_connection_has_error(connection)) {
        qCWarning(lcPlatform, "Quillo: the X connection for global shortcuts was lost");
        m_notifier->setEnabled(false);
    }
}

std::optional<QString> X11GlobalShortcuts::matchPress(uint8_t keycode, uint16_t state, uint32_t time) const
{
    if (keycode == m_lastReleasedKeycode && time == m_lastReleaseTime)
        return std::nullopt;
    const uint16_t relevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_altMask | m_superMask;
    const uint16_t pressed = state & relevant;
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->modifiers == pressed && it->keycodes.contains(keycode))
            return it.key();
    }
    return std::nullopt;
}

void X11GlobalShortcuts::handleKeyPress(uint8_t keycode, uint16_t state, uint32_t time)
{
    // The server turned the passive grab into an active grab of this connection, held while the key is
    // down: a window the press opens (the overlay) could not take the keyboard until the key is released.
    // Given back at once; the press is ours already.
    xcb_ungrab_keyboard(m_connection.get(), time);
    xcb_flush(m_connection.get());
    if (const auto id = matchPress(keycode, state, time); id && m_handler)
        m_handler(*id);
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!available() || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS: {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        // A passive grab sends its presses to our own connection, never here: this is a window of ours
        // holding the keyboard.
        const auto id = matchPress(press->detail, press->state, press->time);
        if (!id)
            return false;
        // Queued: the press may close the very window whose event Qt is dispatching.
        QMetaObject::invokeMethod(
            this,
            [this, id = *id] {
                if (m_handler && m_grabs.contains(id))
                    m_handler(id);
            },
            Qt::QueuedConnection);
        return true;
    }
    case XCB_KEY_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        m_lastReleasedKeycode = release->detail;
        m_lastReleaseTime = release->time;
        return false;
    }
    default:
        return false;
    }
}

void X11GlobalShortcuts::handleMappingChange()
{
    // Keys may have moved to other keycodes: every chord is taken again under the new map before the old
    // keys are let go. Letting go first would leave a moment in which a press goes to the focused window
    // and another program may take our keys; the server sends this change when XTest's keyboard first
    // types in a session, right between a chord's modifiers and its key. Taking a key this connection
    // holds already is no error.
    const QSet<quint32> before = heldKeys();
    const auto grabs = std::exchange(m_grabs, {});
    readModifierMasks();
    for (auto it = grabs.cbegin(); it != grabs.cend(); ++it) {
        const auto resolved = resolve(it->chord);
        if (resolved && takeKeys(*resolved))
            m_grabs.insert(it.key(), *resolved);
        else
            qCWarning(lcPlatform).noquote()
                << "Quillo: global shortcut" << it.key() << "lost after a keyboard change";
    }
    const QSet<quint32> after = heldKeys();
    for (const quint32 key : before) {
        if (!after.contains(key))
            xcb_ungrab_key(m_connection.get(), uint8_t(key >> 16), m_root, uint16_t(key));
    }
    xcb_flush(m_connection.get());
}

QSet<quint32> X11GlobalShortcuts::heldKeys() const
{
    QSet<quint32> keys;
    for (const Grab &grab : m_grabs) {
        for (const quint32 key : combinations(grab))
            keys.insert(key);
    }
    return keys;
}

} // namespace quillo
