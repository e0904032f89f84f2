// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UploadService.h"

#include <QString>

namespace quillo {

class SettingsGroup;
class SettingsText;

// The two lines under a secret's field that say what the keyring made of it: that it holds it, or why not.
// Neither shows before the keyring has answered, so nothing is claimed that did not happen.
class KeyringNotes
{
public:
    // Adds both lines to the group, hidden.
    explicit KeyringNotes(SettingsGroup &group);

    // savedText shows when the keyring holds a non-empty value.
    void show(const UploadSecretState &state, bool hasValue, const QString &savedText);
    // The line showing; empty when none does.
    QString text() const;

private:
    SettingsText *m_saved = nullptr;
    SettingsText *m_problem = nullptr;
};

} // namespace quillo
