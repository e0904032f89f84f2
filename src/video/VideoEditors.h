// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "core/VideoEditorService.h"
#include "video/VideoEditorWindowController.h"

#include <QList>
#include <QPointer>
#include <QUrl>

namespace quillo {

// The video editor service: one editor window per file asked for, each with its own controller.
class VideoEditors final : public VideoEditorService
{
    Q_OBJECT

public:
    explicit VideoEditors(const VideoEditorWindowController::Needs &needs, QObject *parent = nullptr);

    // Movies open in the video editor, by extension in any case (mp4, mov, m4v, mkv, webm); other files,
    // GIFs among them, are not movies.
    static bool isMovieFile(const QString &path);
    // Whether a file handed to the app opens in the video editor: a movie, or a GIF with more than one frame
    // (played animated; a still GIF stays a picture); anything else is for the picture editor, which checks
    // the file itself. A movie or a GIF must be a regular file, opened without waiting (a FIFO would block
    // for good): a missing one, or anything else, is the Error the user is told (core/RegularFile.h). Reads
    // a GIF only up to its second frame. Blocking file work: never on the interface thread.
    static Result<bool> opensInVideoEditor(const QString &path);

    // At start: removes the copies earlier editors left in the media folder (trimmed spans, annotated
    // exports) unless a clipboard still offers them; recordings, GIFs, leftovers and movies being written
    // stay.
    static void removeEditorCopies(const QString &mediaFolder, const QList<QUrl> &offered);

    bool isAvailable() const override { return true; }
    QWidget *makeVideoEditor(const QString &movieFile) override;

    // How far each further window steps down and right from one already in its place.
    static constexpr int cascadeStep = 28;

private:
    void cascade(QWidget *window);

    VideoEditorWindowController::Needs m_needs;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace quillo
