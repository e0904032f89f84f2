// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/LeftoverRecovery.h"

#include "core/AsyncTask.h"
#include "core/FreeNameReservation.h"
#include "core/Logging.h"
#include "media/FragmentCutter.h"
#include "media/MovieFrameReader.h"
#include "media/WritingMarker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace quillo {

namespace {

const QString markerSuffix = QStringLiteral(".writing");

// Moves the leftover into the set-aside folder under a free name; answers where it went (empty when it
// could not be moved, and then it is left where it was, its marker gone, so it is not tried again).
QString setAside(const QString &movie, const QString &mediaFolder)
{
    const QString folder = LeftoverRecovery::setAsideFolder(mediaFolder);
    if (!QDir().mkpath(folder))
        return {};
    const auto reserved = FreeNameReservation::reserve(folder, QFileInfo(movie).fileName());
    if (!reserved)
        return {};
    if (std::rename(QFile::encodeName(movie).constData(), QFile::encodeName(*reserved).constData()) != 0) {
        QFile::remove(*reserved);
        return {};
    }
    return *reserved;
}

// The length of a movie our reader opens, or nothing.
std::optional<double> durationOf(const QString &movie)
{
    auto reader = MovieFrameReader::open(movie);
    if (!reader)
        return std::nullopt;
    return (*reader)->duration();
}

} // namespace

QString LeftoverRecovery::setAsideFolder(const QString &mediaFolder)
{
    return mediaFolder + QStringLiteral("/unrecovered");
}

QStringList LeftoverRecovery::markersIn(const QString &mediaFolder)
{
    const QDir dir(mediaFolder);
    QStringList markers;
    for (const QString &name : dir.entryList({QLatin1Char('*') + markerSuffix}, QDir::Files | QDir::Hidden))
        markers << dir.filePath(name);
    return markers;
}

LeftoverRecovery::Outcome LeftoverRecovery::run(const QString &mediaFolder,
                                                std::chrono::milliseconds perLeftover)
{
    return recover(mediaFolder, markersIn(mediaFolder), perLeftover);
}

QFuture<Result<LeftoverRecovery::Outcome>> LeftoverRecovery::runAsync(const QString &mediaFolder)
{
    // The markers are listed here, before any recording of ours can start: the marker of a new recording,
    // made and then locked, is never mistaken for a leftover in between.
    return runOnWorker(
        [mediaFolder, markers = markersIn(mediaFolder)] { return recover(mediaFolder, markers); });
}

LeftoverRecovery::Outcome LeftoverRecovery::recover(const QString &mediaFolder, const QStringList &markers,
                                                    std::chrono::milliseconds perLeftover)
{
    Outcome outcome;
    for (const QString &markerPath : markers) {
        if (WritingMarker::isHeld(markerPath))
            continue;
        const QString movie = markerPath.chopped(markerSuffix.size());
        const QFileInfo info(movie);
        if (!info.isFile() || info.isSymLink()) {
            QFile::remove(markerPath);
            continue;
        }
        // Killed before it wrote anything: there is nothing to keep.
        if (info.size() == 0) {
            QFile::remove(movie);
            QFile::remove(markerPath);
            continue;
        }
        // Looked at first and cut only when something is kept: a leftover set aside stays as it was.
        const QDeadlineTimer deadline(perLeftover);
        auto cut = FragmentCutter::lastFragment(movie, deadline);
        if (cut && cut->fragments > 0)
            cut = FragmentCutter::cutToLastFragment(movie, deadline);
        const std::optional<double> duration =
            cut && cut->fragments > 0 ? durationOf(movie) : std::optional<double>();
        if (duration) {
            outcome.recovered.push_back({movie, *duration});
        } else {
            const QString why = !cut                  ? cut.error().detail
                                : cut->fragments == 0 ? QStringLiteral("no complete fragment")
                                                      : QStringLiteral("what is left does not open");
            qCWarning(lcImaging).noquote() << QStringLiteral("Quillo: cannot recover %1: %2").arg(movie, why);
            const QString movedTo = setAside(movie, mediaFolder);
            outcome.setAside << (movedTo.isEmpty() ? movie : movedTo);
        }
        QFile::remove(markerPath);
    }
    return outcome;
}

} // namespace quillo
