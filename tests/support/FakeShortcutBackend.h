// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcutBackend.h"

#include <QHash>
#include <QList>

#include <functional>
#include <utility>

// Test double of a windowing system's key grabs: remembers what is held, refuses chords that "another
// program" holds, and lets a test press a held chord.
class FakeShortcutBackend : public quillo::GlobalShortcutBackend
{
public:
    bool available() const override { return true; }
    void setPressHandler(PressHandler handler) override { m_handler = std::move(handler); }

    // Answers at once unless answersLater is set; then the answers wait for answerPending(), as from a
    // desktop that binds keys after asking the user.
    void grab(const QString &id, quillo::KeyChord chord, GrabCompletion done) override
    {
        if (beforeGrab)
            beforeGrab();
        m_grabs.remove(id);
        const bool taken = !heldElsewhere.contains(chord);
        if (taken)
            m_grabs.insert(id, chord);
        if (answersLater)
            m_pending.append([taken, done = std::move(done)] { done(taken); });
        else
            done(taken);
    }
    void answerPending()
    {
        const auto pending = std::exchange(m_pending, {});
        for (const auto &answer : pending)
            answer();
    }
    qsizetype pendingCount() const { return m_pending.size(); }
    // Runs as each grab is asked for: a test sees what else already happened then.
    std::function<void()> beforeGrab;

    void release(const QString &id) override { m_grabs.remove(id); }

    std::optional<quillo::KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                      quint32) const override
    {
        return quillo::KeyChord::fromKey(key, modifiers);
    }

    // What the user's keyboard would do: the id holding chord fires, if any.
    bool press(quillo::KeyChord chord) const
    {
        for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
            if (*it == chord && m_handler) {
                m_handler(it.key());
                return true;
            }
        }
        return false;
    }

    std::optional<quillo::KeyChord> held(const QString &id) const
    {
        const auto it = m_grabs.constFind(id);
        return it == m_grabs.constEnd() ? std::nullopt : std::optional(*it);
    }
    qsizetype heldCount() const { return m_grabs.size(); }

    // As a desktop that binds the keys itself: its own text of each trigger, which it may change.
    bool boundByDesktop() const override { return desktopBinds; }
    QString triggerText(const QString &id) const override { return triggers.value(id); }
    void setTriggersChangedHandler(TriggersChangedHandler handler) override
    {
        m_triggersChanged = std::move(handler);
    }
    // The user changed a key in the desktop's settings.
    void changeTrigger(const QString &id, const QString &text)
    {
        triggers.insert(id, text);
        if (m_triggersChanged)
            m_triggersChanged();
    }

    QList<quillo::KeyChord> heldElsewhere;
    bool answersLater = false;
    bool desktopBinds = false;
    QHash<QString, QString> triggers;

private:
    PressHandler m_handler;
    TriggersChangedHandler m_triggersChanged;
    QHash<QString, quillo::KeyChord> m_grabs;
    QList<std::function<void()>> m_pending;
};
