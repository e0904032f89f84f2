// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"
#include "shell/ShortcutName.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

namespace quillo {

class DefaultsStore;
class GlobalShortcutBackend;

// The application's global keyboard-shortcut facility: it stores each name's binding in the settings store,
// keeps the bound keys grabbed through the platform backend, and runs the action registered for a name when
// its keys are pressed anywhere. Registration binds an action to a name, not to keys, so a binding changed
// later takes effect at once. Two switches suspend every grab, so that keys reach the focused window: one
// held while a recorder waits for keys (setEnabled), one while the status menu is open (setMenuOpen).
// Commands from the command line pass the menu's switch: a tray host may never say that its menu closed.
class GlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    // backend may be null: the session offers no global keys; bindings are still stored and shown.
    // A backend must outlive this object.
    GlobalShortcuts(DefaultsStore &store, GlobalShortcutBackend *backend, QObject *parent = nullptr);
    ~GlobalShortcuts() override;

    // The settings key that holds the binding of identifier.
    static QString storageKey(const QString &identifier);
    // "Ctrl+Shift+4" as this desktop writes key combinations.
    static QString displayText(KeyChord chord);

    // How the name's keys read: the desktop's own text of its trigger where the desktop binds them, else
    // displayText of the binding; empty when unbound.
    QString bindingText(const ShortcutName &name) const;
    // Whether the desktop binds the keys (and may show or change them itself).
    bool boundByDesktop() const;
    // The current binding: the stored one, none when the user removed it, else the name's default.
    std::optional<KeyChord> binding(const ShortcutName &name) const;
    // The title of the first catalogue entry other than editedIdentifier whose current binding is exactly
    // chord.
    std::optional<QString> titleUsing(KeyChord chord, const QString &editedIdentifier) const;
    // Stores chord (or removes the binding when none) and announces the change.
    void setBinding(const ShortcutName &name, std::optional<KeyChord> chord);
    // Gives each name its default binding again, with one announcement.
    void reset(const QList<ShortcutName> &names);

    // action runs on the main thread for every press of the name's keys while context exists.
    void registerAction(const ShortcutName &name, QObject *context, std::function<void()> action);

    // Whether pressed keys run their action: neither switch holds them back.
    bool isEnabled() const { return m_enabled && !m_menuOpen; }
    void setEnabled(bool enabled);
    void setMenuOpen(bool open);
    // Whether a command from the command line runs: only a recorder waiting for keys holds it back.
    bool acceptsCommands() const { return m_enabled; }

    // Names whose keys could not be taken because another program holds them. The backend may answer a
    // grab later: until then a name counts as not refused, and grabRefused follows the answer.
    bool isRefused(const ShortcutName &name) const;
    bool hasRefusedGrab() const { return !m_refused.isEmpty(); }

    // The chord a key event stands for (shift level removed where the backend can tell), none when it cannot
    // be bound.
    std::optional<KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                              quint32 nativeScanCode) const;

signals:
    // Every change of a binding, whoever made it; menus and recorders re-read the bindings.
    void shortcutsChanged();
    // The keys of identifier are held by another program (after a binding change or on resuming).
    void grabRefused(const QString &identifier);

private:
    struct Registration
    {
        ShortcutName name;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    void regrab(const ShortcutName &name);
    void onGrabFinished(const QString &identifier, quint64 attempt, KeyChord chord, bool taken,
                        bool wasRefused);
    void regrabAll();
    void releaseAll();
    void applySwitches(bool wasEnabled);
    void onPressed(const QString &identifier);

    DefaultsStore &m_store;
    GlobalShortcutBackend *m_backend;
    QHash<QString, Registration> m_registrations;
    QSet<QString> m_refused;
    // Counts grabs and releases per name, so that only the answer to the latest grab counts.
    QHash<QString, quint64> m_grabAttempts;
    mutable QSet<QString> m_warnedKeys;
    bool m_enabled = true;
    bool m_menuOpen = false;
};

} // namespace quillo
