// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FilingRule.h"

#include <QList>
#include <QString>

namespace quillo {

class CaptureResult;
class CapturePreferences;

// The settings the folder of a saved capture is chosen from, read afresh for each save.
struct FilingSettings
{
    QList<FilingRule> filingRules;
    QString exportLocation;
    bool fileByApp = false;
    bool fileByMonth = false;
    QString homeFolder; // what a leading "~" of a rule's folder stands for

    static FilingSettings from(const CapturePreferences &preferences);
};

// The folder a capture belongs in: the folder of the first enabled rule (with text and a folder) whose
// subject contains its text ignoring case, "~" expanded; otherwise the export location plus, when those
// settings are on, a folder for the application (cleaned: names come from other programs) and one for
// the month ("yyyy-MM", local time). A rule whose folder is not an absolute path after expansion is
// skipped, so a capture never lands in whatever the current working folder is. Creates nothing.
QString filingDestination(const CaptureResult &result, const FilingSettings &settings);

// What a rule of this field looks at: application name, window title, or the kind word ("recording" for
// any recording); empty when the result has no such value.
QString filingSubject(const CaptureResult &result, FilingRule::Field field);

// The per-application folder name: "/" -> "-", control characters removed, trimmed, bounded length;
// "Other" when nothing usable is left (no name, only spaces, only dots).
QString applicationFolderName(const std::optional<QString> &appName);

} // namespace quillo
