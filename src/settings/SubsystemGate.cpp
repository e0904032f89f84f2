// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SubsystemGate.h"

#include "core/Service.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "ui/Theme.h"

#include <QSet>
#include <QWidget>

namespace quillo {

SubsystemGate::SubsystemGate(SettingsShell &shell, QWidget *noteParent)
    : QObject(), m_shell(shell),
      m_note(new SettingsText(QString(), Theme::captionFont(), &Theme::textSecondary, noteParent))
{
    setParent(m_note);
    m_note->setObjectName(QStringLiteral("subsystemNote"));
    m_note->setWordWrap(true);
    m_note->setContentsMargins(SettingsRow::horizontalPadding, 6, SettingsRow::horizontalPadding, 6);
    m_note->hide();
}

void SubsystemGate::add(SettingsShell::Subsystem subsystem, QWidget *control)
{
    m_controls.append({subsystem, control});
    follow(subsystem);
    update();
}

void SubsystemGate::follow(SettingsShell::Subsystem subsystem)
{
    if (m_followed.contains(subsystem))
        return;
    m_followed << subsystem;
    connect(&m_shell.subsystem(subsystem), &Service::availabilityChanged, this, &SubsystemGate::update);
}

void SubsystemGate::update()
{
    QList<SettingsShell::Subsystem> missing;
    for (const SettingsShell::Subsystem subsystem : std::as_const(m_followed)) {
        if (!m_shell.subsystem(subsystem).isAvailable())
            missing << subsystem;
    }
    // A control may need several subsystems: it is live only when all of them are.
    QSet<QWidget *> disabled;
    for (const Gated &gated : std::as_const(m_controls)) {
        if (gated.control && missing.contains(gated.subsystem))
            disabled.insert(gated.control);
    }
    for (const Gated &gated : std::as_const(m_controls)) {
        if (gated.control)
            gated.control->setEnabled(!disabled.contains(gated.control));
    }
    m_note->setText(noteText(missing));
    m_note->setVisible(!missing.isEmpty());
    emit changed();
}

QString SubsystemGate::title(SettingsShell::Subsystem subsystem)
{
    switch (subsystem) {
    case SettingsShell::Subsystem::history:
        return tr("History");
    case SettingsShell::Subsystem::uploads:
        return tr("Uploads");
    case SettingsShell::Subsystem::recording:
        return tr("Recording");
    case SettingsShell::Subsystem::videoEditor:
        return tr("Video Editor");
    case SettingsShell::Subsystem::askClaude:
        break;
    }
    return tr("Ask Claude");
}

QString SubsystemGate::noteText(const QList<SettingsShell::Subsystem> &missing)
{
    QStringList names;
    for (const SettingsShell::Subsystem subsystem : missing)
        names << title(subsystem);
    if (names.isEmpty())
        return {};
    if (names.size() == 1)
        return tr("%1 is not available in this build.").arg(names.first());
    const QString last = names.takeLast();
    return tr("%1 and %2 are not available in this build.").arg(names.join(QStringLiteral(", ")), last);
}

} // namespace quillo
