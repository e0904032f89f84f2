// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/WallpaperProvider.h"

#include "capture/DisplayCatalog.h"
#include "imaging/ImageOps.h"

#include <QFileInfo>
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
    auto picture = m_source.drawnWallpaper(display.name);
    if (!picture) {
        if (const auto size = m_source.displayPixelSize(display.name))
            picture = fromSettingsFile(display.name, *size);
    }
    if (!picture || picture->isNull())
        return cached(display.id);
    // The same picture again keeps the old snapshot, so that pictures made from it (a blurred backdrop)
    // stay valid; comparing costs far less than making them again.
    if (const std::optional<QImage> previous = cached(display.id); previous && *previous == *picture)
        return previous;
    m_snapshots.insert(display.id, *picture);
    emit snapshotsChanged();
    return picture;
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

std::optional<QImage> WallpaperProvider::fromSettingsFile(const QString &display, const QSize &size)
{
    const auto path = m_source.wallpaperFile(display);
    if (!path)
        return std::nullopt;
    const QDateTime modified = QFileInfo(*path).lastModified();
    if (*path != m_filePath || modified != m_fileModified) {
        // The desktop's picture file is outside data like any other.
        const Result<QImage> loaded = ImageOps::load(*path);
        m_filePicture = loaded ? *loaded : QImage();
        m_filePath = *path;
        m_fileModified = modified;
    }
    return fitted(m_filePicture, size);
}

std::optional<QImage> WallpaperProvider::cached(quint32 id) const
{
    const auto found = m_snapshots.constFind(id);
    if (found == m_snapshots.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace quillo
