// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaFolder.h"

#include "core/FreeNameReservation.h"
#include "core/PrivateTempDir.h"
#include "media/WritingMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillo {

namespace {

const QString markerSuffix = QStringLiteral(".writing");

} // namespace

QString MediaFolder::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/quillo/media");
}

Result<QString> MediaFolder::prepare(const QString &path)
{
    return PrivateTempDir::prepare(path);
}

Result<QString> MediaFolder::reserve(const QString &folder, const QString &fileName)
{
    // A movie moved out while its writer still finishes leaves its name free but its marker held: that
    // name is not free yet, or the new writer could not take the marker. Skipped names keep their empty
    // placeholder until a free one is found, so that each try moves on.
    QStringList skipped;
    Result<QString> path = FreeNameReservation::reserve(folder, fileName);
    while (path && WritingMarker::isHeld(WritingMarker::pathFor(*path))) {
        skipped.append(*path);
        path = FreeNameReservation::reserve(folder, fileName);
    }
    for (const QString &placeholder : std::as_const(skipped))
        QFile::remove(placeholder);
    return path;
}

void MediaFolder::removeFinished(const QString &folder, const std::function<bool(const QString &path)> &keep)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (name.endsWith(markerSuffix))
            continue;
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(WritingMarker::pathFor(path)) || (keep && keep(path)))
            continue;
        QFile::remove(path);
    }
}

} // namespace quillo
