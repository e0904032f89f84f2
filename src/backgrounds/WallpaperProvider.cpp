// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/WallpaperProvider.h"

#include "capture/DisplayCatalog.h"
#include "core/AsyncTask.h"
#include "imaging/ImageOps.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

namespace quillo {

WallpaperProvider::WallpaperProvider(WallpaperSource &source, std::function<bool()> captureAllowed,
                                     const DisplayCatalog &displays, QObject *parent)
    : QObject(parent), m_source(source), m_captureAllowed(std::move(captureAllowed)), m_displays(displays)
{
}

void WallpaperProvider::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so that a burst of display changes settles before the refresh reads the displays.
    const auto refreshSoon = [this] { QTimer::singleShot(0, this, &WallpaperProvider::refresh); };
    connect(&m_displays, &DisplayCatalog::displaysChanged, this, refreshSoon);
    // A new desktop picture, or another workspace with a picture of its own.
    m_source.watchChanges(refreshSoon);
    refreshSoon();
}

void WallpaperProvider::refresh()
{
    if (!m_captureAllowed())
        return;
    for (const Display &display : displays())
        capture(display);
}

std::optional<QImage> WallpaperProvider::capture(const Display &display)
{
    if (!m_captureAllowed())
        return std::nullopt;
    const auto picture = m_source.drawnWallpaper(display.name);
    if (!picture) {
        if (const auto size = m_source.displayPixelSize(display.name))
            decodeSettingsFile(display, *size);
        return cached(display.id);
    }
    if (!picture->isNull())
        store(display.id, *picture);
    return cached(display.id);
}

void WallpaperProvider::store(quint32 id, const QImage &picture)
{
    // The same picture again keeps the old snapshot, so that pictures made from it (a blurred backdrop)
    // stay valid; comparing costs far less than making them again.
    if (const std::optional<QImage> previous = cached(id); previous && *previous == picture)
        return;
    m_snapshots.insert(id, picture);
    emit snapshotsChanged();
}

QFuture<void> WallpaperProvider::whenCurrent(quint32 displayId) const
{
    if (const auto decoding = m_decoding.value(displayId))
        return decoding->future();
    return QtFuture::makeReadyFuture();
}

std::optional<QImage> WallpaperProvider::image(std::optional<quint32> displayId) const
{
    if (!displayId) {
        const QList<Display> displays = this->displays();
        if (displays.isEmpty())
            return std::nullopt;
        displayId = displays.first().id;
    }
    if (const auto own = cached(*displayId))
        return own;
    if (!m_snapshots.isEmpty())
        return m_snapshots.first();
    return std::nullopt;
}

QList<WallpaperProvider::Display> WallpaperProvider::displays() const
{
    QList<Display> result;
    for (const DisplayInfo &display : m_displays.displays())
        result << Display{display.id, display.name};
    return result;
}

std::optional<QImage> WallpaperProvider::fitted(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return std::nullopt;
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    if (scaled.isNull())
        return std::nullopt;
    const QPoint corner((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2);
    return scaled.copy(QRect(corner, size));
}

std::optional<QString> WallpaperProvider::pictureFile(std::optional<quint32> displayId) const
{
    for (const Display &display : displays()) {
        if (!displayId || display.id == *displayId)
            return m_source.wallpaperFile(display.name);
    }
    return std::nullopt;
}

void WallpaperProvider::decodeSettingsFile(const Display &display, const QSize &size)
{
    const auto path = m_source.wallpaperFile(display.name);
    if (!path)
        return;
    const FileOrigin origin{*path, QFileInfo(*path).lastModified(), size};
    // Made already, or under way.
    if (m_fileOrigins.value(display.id) == origin)
        return;
    m_fileOrigins.insert(display.id, origin);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_decoding.insert(display.id, done);
    const quint32 id = display.id;
    whenFinished(runOnWorker([origin] { return decodeFitted(origin.path, origin.size); }), this,
                 [this, id, origin, done](const QFuture<Result<QImage>> &future) {
                     // A file replaced meanwhile has its own decode under way.
                     if (m_fileOrigins.value(id) == origin) {
                         if (const Result<QImage> picture =
                                 answerOr(future, Result<QImage>(Error::cancelled())))
                             store(id, *picture);
                     }
                     if (m_decoding.value(id) == done)
                         m_decoding.remove(id);
                     done->finish();
                 });
}

Result<QImage> WallpaperProvider::decodeFitted(const QString &path, const QSize &size)
{
    // Shrunk while decoding to what covers the display in either orientation; the desktop's picture file is
    // outside data like any other, decoded under the allocation limit.
    std::optional<int> longestSide;
    const QSize announced = QFileInfo(path).isFile() ? QImageReader(path).size() : QSize();
    if (announced.isValid() && !announced.isEmpty() && !size.isEmpty()) {
        const double cover =
            double(std::max(size.width(), size.height())) / std::min(announced.width(), announced.height());
        if (cover < 1)
            longestSide = int(std::ceil(std::max(announced.width(), announced.height()) * cover));
    }
    const Result<QImage> loaded = ImageOps::load(path, longestSide);
    if (!loaded)
        return loaded;
    if (const std::optional<QImage> picture = fitted(*loaded, size))
        return *picture;
    return Error::unexpected("the desktop picture could not be fitted to the display");
}

std::optional<QImage> WallpaperProvider::cached(quint32 id) const
{
    const auto found = m_snapshots.constFind(id);
    if (found == m_snapshots.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace quillo
