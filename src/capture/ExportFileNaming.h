// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quillo {

class CapturePreferences;

// The two naming settings, read afresh by each caller.
struct NamingSettings
{
    QString fileNamePattern;
    bool retinaSuffix = false;
};

inline const QString defaultFileNamePattern = QStringLiteral("Quillo {date} at {time}");

// Longest file name in bytes (UTF-8) the file system takes; makeFileName leaves room below it for
// the " 2", " 3" numbering of uniqueFileURL.
constexpr int maxFileNameBytes = 255;
constexpr int numberingRoomBytes = 11;

// "{date}" -> yyyy-MM-dd, "{time}" -> HH.mm.ss (local time), "{app}" -> the cleaned application name or
// "Screen" when none is given; then trimmed of spaces and tabs (not line breaks).
QString expandNamePattern(const QString &pattern, const QDateTime &date,
                          const std::optional<QString> &appName);

// Spaces and tabs (not line breaks) taken from both ends.
QString trimmedOfSpaces(const QString &text);
// "." or "..", or any longer run of dots only: never a path component of its own.
bool isOnlyDots(const QString &name);
// Application names come from other programs: "/" -> "-", no control characters, bounded length.
QString applicationNameCharacters(const QString &name);
// The same, and "Screen" for a name of only dots.
QString cleanApplicationName(const QString &name);

// The expanded pattern with "/" -> "-", ":" -> ".", "@2x" for Retina captures when the setting is on, and
// "." + extension; never longer than maxFileNameBytes - numberingRoomBytes bytes.
QString makeFileName(const NamingSettings &settings, const QDateTime &date,
                     const std::optional<QString> &appName, bool retina, const QString &extension);
QString makeFileName(const CapturePreferences &preferences, const QDateTime &date,
                     const std::optional<QString> &appName, bool retina, const QString &extension);

// Reserves a free name in folder (fileName, then "base 2.ext", "base 3.ext", ...) by creating it
// exclusively, so no other writer can take it; answers the reserved path, or the Error when the folder is
// missing or unwritable (as FreeNameReservation::reserve). The caller writes over the reserved empty file.
Result<QString> uniqueFileURL(const QString &folder, const QString &fileName);

// "png" "jpg" "heic" "tiff"
QString fileExtension(FileFormat format);

} // namespace quillo
