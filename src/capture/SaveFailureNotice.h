// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"

#include <QString>

#include <optional>

namespace quillo {

// What a toast says about a save that failed: the folder it tried, and why when the error says so.
struct SaveFailureNotice
{
    QString title;                 // "Could not save to ~/Pictures/Screenshots"
    std::optional<QString> detail; // why: a few words for a common cause, else the error's user text;
                                   // none when the error has no words (a cancel)

    // homePath: the user's home folder, shown as "~" at the start of the folder.
    static SaveFailureNotice of(const Error &error, const QString &folder, const QString &homePath);

    // Title and detail as one line, for a toast that shows a single message.
    QString text() const;

    // folder with the home folder at its start shown as "~".
    static QString shownFolder(const QString &folder, const QString &homePath);
};

} // namespace quillo
