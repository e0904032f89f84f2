// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsRow.h"

#include <QStringList>

namespace quillo {

class HPopup;
class TextPreferences;

// "Translate to": the system's language first, then every language translation can target; a stored
// target that is not offered (any more) is put first so that it still shows.
class TranslateTargetRow : public SettingsRow
{
    Q_OBJECT

public:
    TranslateTargetRow(TextPreferences &text, const QStringList &languages, QWidget *parent = nullptr);

    HPopup *popup() const;
    // The minimal identifier of the user's first language, "en" when there is none.
    static QString defaultTarget();
    // A language's name in the current locale, the identifier itself when it has none.
    static QString displayName(const QString &identifier);
};

} // namespace quillo
