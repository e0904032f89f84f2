// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace quillo {

// Controls whose subsystem may not be part of this build: while its service is unavailable they are
// greyed out and a one-line note names what is missing; they come alive when the service becomes available.
class SubsystemGate : public QObject
{
    Q_OBJECT

public:
    // The gate lives as long as its note, which it owns until a layout takes it.
    SubsystemGate(SettingsShell &shell, QWidget *noteParent);

    // The note to place above or below the controls; hidden while everything is available.
    SettingsText *note() const { return m_note; }
    void add(SettingsShell::Subsystem subsystem, QWidget *control);
    bool anyMissing() const { return !m_note->text().isEmpty(); }

    // "History is not available in this build.", or several names joined; empty for none.
    static QString noteText(const QList<SettingsShell::Subsystem> &missing);
    static QString title(SettingsShell::Subsystem subsystem);

signals:
    // A followed service became available or unavailable.
    void changed();

private:
    void follow(SettingsShell::Subsystem subsystem);
    void update();

    struct Gated
    {
        SettingsShell::Subsystem subsystem;
        QPointer<QWidget> control;
    };

    SettingsShell &m_shell;
    SettingsText *m_note;
    QList<Gated> m_controls;
    QList<SettingsShell::Subsystem> m_followed;
};

} // namespace quillo
