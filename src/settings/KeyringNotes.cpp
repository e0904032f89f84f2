// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/KeyringNotes.h"

#include "settings/CloudFields.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsText.h"

namespace quillo {

KeyringNotes::KeyringNotes(SettingsGroup &group)
    : m_saved(CloudFields::note(&group, false)), m_problem(CloudFields::note(&group, true))
{
    group.addRow(m_saved);
    group.addRow(m_problem);
}

void KeyringNotes::show(const UploadSecretState &state, bool hasValue, const QString &savedText)
{
    const bool saved = state.stored && hasValue;
    m_saved->setText(saved ? savedText : QString());
    m_saved->setVisible(saved);
    m_problem->setText(state.problem);
    m_problem->setVisible(!state.problem.isEmpty());
}

QString KeyringNotes::text() const
{
    return m_problem->text().isEmpty() ? m_saved->text() : m_problem->text();
}

} // namespace quillo
