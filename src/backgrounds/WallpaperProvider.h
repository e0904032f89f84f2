// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DesktopPictureSource.h"
#include "platform/WallpaperSource.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quillo {

class DisplayCatalog;

// The desktop picture as drawn on each display, kept as the latest snapshot per display: the
// published root background, else the picture file the desktop's settings name (fitted to the
// display like a zoomed wallpaper). Main thread only.
class WallpaperProvider : public QObject, public DesktopPictureSource
{
    Q_OBJECT

public:
    struct Display
    {
        quint32 id = 0;
        QString name; // the platform's name of the display; the source knows where it lies
    };

    // The displays come from the catalogue, which must outlive the provider.
    WallpaperProvider(WallpaperSource &source, std::function<bool()> captureAllowed,
                      const DisplayCatalog &displays, QObject *parent = nullptr);

    // Refreshes now and again whenever the catalogue's displays, the desktop picture or the workspace
    // change; a second call does nothing.
    void start();
    void refresh();
    // A fresh snapshot of the display, or its last one when no fresh one can be taken.
    std::optional<QImage> capture(const Display &display);
    // The cached snapshot of the display (the primary display when none is given), else any cached
    // snapshot, else none. Never captures.
    std::optional<QImage> image(std::optional<quint32> displayId = std::nullopt) const;
    // The cached snapshot of the display, as image() picks it.
    std::optional<QImage> desktopPicture(const DisplayInfo &display) const override
    {
        return image(display.id);
    }

    // The picture file the desktop's settings name for the display (none: the primary display); none
    // when the display is unknown or no file is named.
    std::optional<QString> pictureFile(std::optional<quint32> displayId = std::nullopt) const;

    // A picture scaled to cover size and cut to it around its centre; none for a null picture.
    static std::optional<QImage> fitted(const QImage &picture, const QSize &size);

signals:
    // A snapshot was replaced by a different picture: images derived from the wallpaper are out of date.
    void snapshotsChanged();

private:
    std::optional<QImage> fromSettingsFile(const QString &display, const QSize &size);
    std::optional<QImage> cached(quint32 id) const;
    QList<Display> displays() const; // primary display first

    WallpaperSource &m_source;
    std::function<bool()> m_captureAllowed;
    const DisplayCatalog &m_displays;
    QMap<quint32, QImage> m_snapshots;
    bool m_started = false;
    // The decoded settings file, kept while its path and modification time stay the same.
    QString m_filePath;
    QDateTime m_fileModified;
    QImage m_filePicture;
};

} // namespace quillo
