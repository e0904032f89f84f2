// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureResult.h"
#include "core/Error.h"

#include <QFuture>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace quillo {

// A capture kept to bring back without keeping its pixels: a closed Quick Access card's, or the last capture
// for "Pin last capture". A full capture holds the image and the original (tens of megabytes, hundreds for a
// tall scrolling capture). While another holder (the editor, a pin, the pipeline) keeps the capture alive,
// restoring gives that same capture. Otherwise its pixels come back from files: its saved PNG for the image
// when it was saved as one, and private PNGs for the rest, written on a worker as it is kept (the capture is
// held only until they are written). When they cannot be written (a full disk), the pixels stay in memory
// instead, so a restore still brings the capture back. Main thread only; the files it wrote go with it.
class KeptCapture
{
public:
    // What comes back: the image and the original (a capture to edit again), or the image alone (to show).
    enum class Extent { withOriginal, imageOnly };

    // folder: the private temporary folder, or its Error (the capture is then kept whole).
    KeptCapture(const std::shared_ptr<CaptureResult> &result, const Result<QString> &folder,
                Extent extent = Extent::withOriginal);
    ~KeptCapture();
    KeptCapture(const KeptCapture &) = delete;
    KeptCapture &operator=(const KeptCapture &) = delete;

    QUuid id() const { return m_id; }

    // The pixels as they were; the capture itself is made again on the main thread from them.
    struct Pixels
    {
        QImage image;
        std::optional<QImage> original;
    };

    // The live capture at once, else its pixels read back on a worker; an Error when they cannot be.
    QFuture<Result<std::shared_ptr<CaptureResult>>> restore(QObject *context) const;

private:
    struct Files
    {
        QString image;
        QString original; // empty: the capture has no original of its own
        bool own = false; // written here (removed with this), not the user's saved file
        // The original is the image itself (nothing processed it): one file serves both.
        bool originalIsImage = false;
        // Set when the files could not be written: the pixels themselves, kept instead.
        std::optional<Pixels> inMemory;
    };

    // The files written so far, shared with the writer: whichever of the two comes last removes them.
    struct Owned
    {
        QMutex mutex;
        QStringList paths;
        bool dropped = false;
    };

    void writeFiles(const std::shared_ptr<CaptureResult> &result, const QString &folder);
    static Result<Pixels> readBack(const Files &files);
    std::shared_ptr<CaptureResult> rebuild(const Pixels &pixels) const;

    bool m_withOriginal = true;
    QUuid m_id;
    std::weak_ptr<CaptureResult> m_live;
    std::shared_ptr<CaptureResult> m_kept; // a recording, or a capture no file could be written for
    double m_scale = 1;
    CaptureResult::Kind m_kind = CaptureResult::Kind::area;
    CaptureResult::Fields m_fields;
    bool m_savedToExportLocation = false;
    std::optional<BackgroundPresetData> m_background;
    QFuture<Result<Files>> m_written;
    std::shared_ptr<Owned> m_owned = std::make_shared<Owned>();
};

} // namespace quillo
