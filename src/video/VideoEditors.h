// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/VideoEditorService.h"
#include "video/VideoEditorWindowController.h"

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
    // What opening a file shows in the video editor: a movie, or a GIF with more than one frame (played
    // animated; a still GIF stays a picture).
    static bool opensInVideoEditor(const QString &path);

    bool isAvailable() const override { return true; }
    QWidget *makeVideoEditor(const QString &movieFile) override;

private:
    VideoEditorWindowController::Needs m_needs;
};

} // namespace quillo
