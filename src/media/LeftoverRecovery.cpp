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

// Listed at start, before any GIF of ours is encoded: none of them belongs to a live encoding.
QStringList LeftoverRecovery::gifPartsIn(const QString &mediaFolder)
{
    const QDir dir(mediaFolder);
    QStringList parts;
    for (const QFileInfo &file :
         dir.entryInfoList({QStringLiteral(".gif-*"), QStringLiteral("*.gif")}, QDir::Files | QDir::Hidden)) {
        if (file.isSymLink())
            continue;
        if (file.fileName().startsWith(QStringLiteral(".gif-")) || file.size() == 0)
            parts << file.filePath();
    }
    return parts;
}

LeftoverRecovery::Outcome LeftoverRecovery::run(const QString &mediaFolder, const Limits &limits)
{
    return recover(mediaFolder, markersIn(mediaFolder), gifPartsIn(mediaFolder), limits);
}

QFuture<Result<LeftoverRecovery::Outcome>> LeftoverRecovery::runAsync(const QString &mediaFolder,
                                                                      const Limits &limits)
{
    // The markers are listed here, before any recording of ours can start: the marker of a new recording,
    // made and then locked, is never mistaken for a leftover in between.
    return runOnWorker([mediaFolder, markers = markersIn(mediaFolder), gifParts = gifPartsIn(mediaFolder),
                        limits] { return recover(mediaFolder, markers, gifParts, limits); });
}

LeftoverRecovery::Outcome LeftoverRecovery::recover(const QString &mediaFolder, const QStringList &markers,
                                                    const QStringList &gifParts, const Limits &limits)
{
    for (const QString &part : gifParts)
        QFile::remove(part);
    Outcome outcome;
    const QDeadlineTimer deadline(limits.bound);
    const std::atomic_bool *stop = limits.stop.get();
    bool walkedOne = false;
    for (const QString &markerPath : markers) {
        if ((stop && stop->load()) || (walkedOne && deadline.hasExpired())) {
            ++outcome.left;
            continue;
        }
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
        // Read before the cut, which moves the movie's own time to now.
        const QDateTime startedAt = QFileInfo(markerPath).lastModified();
        // Looked at first and cut only when something is kept: a leftover set aside stays as it was.
        auto cut = FragmentCutter::lastFragment(movie, deadline, stop);
        if (cut && cut->fragments > 0)
            cut = FragmentCutter::cutToLastFragment(movie, deadline, stop);
        // Stopped, or out of time that the leftovers before it used: the file is as it was, and its marker
        // brings it back at the next start. One that had the whole bound to itself is given up below.
        if (!cut && (cut.error().kind == Error::Kind::cancelled ||
                     (cut.error().kind == Error::Kind::failed && deadline.hasExpired() && walkedOne))) {
            ++outcome.left;
            continue;
        }
        walkedOne = true;
        const std::optional<double> duration =
            cut && cut->fragments > 0 ? durationOf(movie) : std::optional<double>();
        if (duration) {
            outcome.recovered.push_back({movie, *duration, startedAt});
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
