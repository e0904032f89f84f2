// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/GlobalShortcuts.h"
#include "core/Logging.h"

#include "core/DefaultsStore.h"
#include "platform/GlobalShortcutBackend.h"
#include "shell/Hotkeys.h"

#include <QDebug>
#include <QKeySequence>

namespace quillo {

namespace {

// Bindings are stored as Qt's portable text ("Ctrl+Shift+4"); an empty text records that the user removed
// the binding, which must survive a restart even for names with a default.
QString encode(std::optional<KeyChord> chord)
{
    if (!chord)
        return QString();
    return QKeySequence(QKeyCombination(chord->modifiers & KeyChord::relevantModifiers, chord->key))
        .toString(QKeySequence::PortableText);
}

// Outer none: the stored text is not a binding at all. Inner none: stored as removed.
std::optional<std::optional<KeyChord>> decode(const QString &text)
{
    if (text.isEmpty())
        return std::optional<KeyChord>();
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const auto chord = KeyChord::fromKey(combination.key(), combination.keyboardModifiers());
    if (!chord)
        return std::nullopt;
    return std::optional<KeyChord>(chord);
}

// The catalogue's title of a name, which a desktop that binds keys for us shows beside them.
QString titleOf(const QString &identifier)
{
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries()) {
        if (entry.name.identifier == identifier)
            return entry.title;
    }
    return identifier;
}

} // namespace

GlobalShortcuts::GlobalShortcuts(DefaultsStore &store, GlobalShortcutBackend *backend, QObject *parent)
    : QObject(parent), m_store(store), m_backend(backend && backend->available() ? backend : nullptr)
{
    if (!m_backend)
        return;
    m_backend->setPressHandler([this](const QString &identifier) { onPressed(identifier); });
    // The desktop's text of a trigger is what menus and recorders show: a change there is a change of
    // the binding as the user sees it.
    m_backend->setTriggersChangedHandler([this] { emit shortcutsChanged(); });
}

GlobalShortcuts::~GlobalShortcuts()
{
    if (!m_backend)
        return;
    releaseAll();
    m_backend->setPressHandler({});
    m_backend->setTriggersChangedHandler({});
}

QString GlobalShortcuts::storageKey(const QString &identifier)
{
    return QStringLiteral("shortcut_") + identifier;
}

QString GlobalShortcuts::displayText(KeyChord chord)
{
    return QKeySequence(QKeyCombination(chord.modifiers & KeyChord::relevantModifiers, chord.key))
        .toString(QKeySequence::NativeText);
}

std::optional<KeyChord> GlobalShortcuts::binding(const ShortcutName &name) const
{
    const QString key = storageKey(name.identifier);
    const QJsonValue stored = m_store.jsonValue(key);
    if (stored.isUndefined())
        return name.defaultBinding;
    if (stored.isString()) {
        if (const auto decoded = decode(stored.toString()))
            return *decoded;
    }
    // Not ours to repair: the value stays in the file until the user records a new binding.
    if (!m_warnedKeys.contains(key)) {
        m_warnedKeys.insert(key);
        qCWarning(lcShell).noquote() << "Quillo: unreadable shortcut under" << key << "- using the default";
    }
    return name.defaultBinding;
}

void GlobalShortcuts::setBinding(const ShortcutName &name, std::optional<KeyChord> chord)
{
    m_store.setValue(storageKey(name.identifier), encode(chord));
    regrab(name);
    emit shortcutsChanged();
}

void GlobalShortcuts::reset(const QList<ShortcutName> &names)
{
    for (const ShortcutName &name : names) {
        m_store.remove(storageKey(name.identifier));
        regrab(name);
    }
    emit shortcutsChanged();
}

void GlobalShortcuts::registerAction(const ShortcutName &name, QObject *context, std::function<void()> action)
{
    m_registrations.insert(name.identifier, Registration{name, context, std::move(action)});
    regrab(name);
}

void GlobalShortcuts::setEnabled(bool enabled)
{
    const bool wasEnabled = isEnabled();
    m_enabled = enabled;
    applySwitches(wasEnabled);
}

void GlobalShortcuts::setMenuOpen(bool open)
{
    const bool wasEnabled = isEnabled();
    m_menuOpen = open;
    applySwitches(wasEnabled);
}

void GlobalShortcuts::applySwitches(bool wasEnabled)
{
    if (isEnabled() == wasEnabled)
        return;
    // A desktop that binds the keys keeps them: presses meanwhile are dropped, and binding the set again
    // for every open menu would only make it ask the user.
    if (m_backend && m_backend->boundByDesktop())
        return;
    if (isEnabled())
        regrabAll();
    else
        releaseAll();
}

bool GlobalShortcuts::isRefused(const ShortcutName &name) const
{
    return m_refused.contains(name.identifier);
}

bool GlobalShortcuts::boundByDesktop() const
{
    return m_backend && m_backend->boundByDesktop();
}

std::optional<QString> GlobalShortcuts::titleUsing(KeyChord chord, const QString &editedIdentifier) const
{
    for (const Hotkeys::Entry &entry : Hotkeys::allEntries()) {
        if (entry.name.identifier == editedIdentifier)
            continue;
        if (binding(entry.name) == chord)
            return entry.title;
    }
    return std::nullopt;
}

QString GlobalShortcuts::bindingText(const ShortcutName &name) const
{
    if (m_backend) {
        const QString desktops = m_backend->triggerText(name.identifier);
        if (!desktops.isEmpty())
            return desktops;
    }
    const auto chord = binding(name);
    return chord ? displayText(*chord) : QString();
}

std::optional<KeyChord> GlobalShortcuts::chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                           quint32 nativeScanCode) const
{
    if (m_backend)
        return m_backend->chordFromKeyEvent(key, modifiers, nativeScanCode);
    return KeyChord::fromKey(key, modifiers);
}

void GlobalShortcuts::regrab(const ShortcutName &name)
{
    if (!m_backend || !m_registrations.contains(name.identifier)) {
        m_refused.remove(name.identifier);
        return;
    }
    m_backend->release(name.identifier);
    ++m_grabAttempts[name.identifier];
    // While suspended, what the last grab found stays known (a menu open meanwhile still warns). A desktop
    // that binds the keys keeps them while we are suspended, and nothing is bound again on resuming: a
    // change made meanwhile (a recorder suspends us while it records) goes to it at once.
    if (!isEnabled() && !m_backend->boundByDesktop())
        return;
    const bool wasRefused = m_refused.remove(name.identifier);
    const auto chord = binding(name);
    m_backend->describe(name.identifier, titleOf(name.identifier));
    if (!chord) {
        if (m_backend->boundByDesktop())
            m_backend->offerUnbound(name.identifier);
        return;
    }
    // The answer may come later; by then a newer grab, a release or our end may have made it moot.
    const quint64 attempt = ++m_grabAttempts[name.identifier];
    QPointer<GlobalShortcuts> self(this);
    const QString identifier = name.identifier;
    m_backend->grab(identifier, *chord, [self, identifier, attempt, chord = *chord, wasRefused](bool taken) {
        if (self)
            self->onGrabFinished(identifier, attempt, chord, taken, wasRefused);
    });
}

void GlobalShortcuts::onGrabFinished(const QString &identifier, quint64 attempt, KeyChord chord, bool taken,
                                     bool wasRefused)
{
    // The desktop may name the trigger its own way, or have let the user choose another.
    if (taken && m_backend->boundByDesktop() && m_grabAttempts.value(identifier) == attempt)
        emit shortcutsChanged();
    const bool suspended = !isEnabled() && !m_backend->boundByDesktop();
    if (taken || suspended || m_grabAttempts.value(identifier) != attempt ||
        !m_registrations.contains(identifier))
        return;
    m_refused.insert(identifier);
    if (!wasRefused)
        qCWarning(lcShell).noquote() << "Quillo: another program holds" << displayText(chord) << "- shortcut"
                                     << identifier << "is inactive";
    emit grabRefused(identifier);
}

void GlobalShortcuts::regrabAll()
{
    // Copy: a refused grab emits, and a receiver may register more names.
    const auto registrations = m_registrations;
    for (const Registration &registration : registrations)
        regrab(registration.name);
}

void GlobalShortcuts::releaseAll()
{
    if (!m_backend)
        return;
    for (const Registration &registration : std::as_const(m_registrations)) {
        m_backend->release(registration.name.identifier);
        ++m_grabAttempts[registration.name.identifier];
    }
}

void GlobalShortcuts::onPressed(const QString &identifier)
{
    if (!isEnabled())
        return;
    const auto it = m_registrations.constFind(identifier);
    if (it == m_registrations.constEnd() || !it->context || !it->action)
        return;
    // Local copy: the action may register again and rehash the table.
    const std::function<void()> action = it->action;
    action();
}

} // namespace quillo
