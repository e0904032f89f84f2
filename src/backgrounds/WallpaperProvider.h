// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DesktopPictureSource.h"
#include "core/Error.h"
#include "platform/WallpaperSource.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class DisplayCatalog;

// The desktop picture as drawn on each display, kept as the latest snapshot per display: the
// published root background, else the picture file the desktop's settings name (fitted to the
// display like a zoomed wallpaper). Main thread only; a picture file is decoded on a worker, at the size
// the display needs, while the display's last snapshot stands.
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
    // A fresh snapshot of the display, or its last one when no fresh one can be taken yet (a picture file
    // being decoded: snapshotsChanged() tells when it is in).
    std::optional<QImage> capture(const Display &display);
    // Finishes once the display's snapshot is current: at once, unless its picture file is being decoded.
    QFuture<void> whenCurrent(quint32 displayId) const;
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
    // What a snapshot from a picture file is made of.
    struct FileOrigin
    {
        QString path;
        QDateTime modified;
        QSize size;
        bool operator==(const FileOrigin &) const = default;
    };

    void decodeSettingsFile(const Display &display, const QSize &size);
    void store(quint32 id, const QImage &picture);
    // The picture file fitted to size, decoded no larger than that needs; on any thread.
    static Result<QImage> decodeFitted(const QString &path, const QSize &size);
    std::optional<QImage> cached(quint32 id) const;
    QList<Display> displays() const; // primary display first

    WallpaperSource &m_source;
    std::function<bool()> m_captureAllowed;
    const DisplayCatalog &m_displays;
    QMap<quint32, QImage> m_snapshots;
    bool m_started = false;
    // Per display, the picture file its snapshot was (or is being) made of, so that an unchanged file is
    // not decoded again; and the decodes under way.
    QMap<quint32, FileOrigin> m_fileOrigins;
    QMap<quint32, std::shared_ptr<QPromise<void>>> m_decoding;
};

} // namespace quillo
