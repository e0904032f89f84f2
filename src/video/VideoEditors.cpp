// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditors.h"

#include "core/RegularFile.h"
#include "imaging/GifBlockWalker.h"
#include "media/MediaFolder.h"
#include "video/VideoEditorWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace quillo {

VideoEditors::VideoEditors(const VideoEditorWindowController::Needs &needs, QObject *parent)
    : VideoEditorService(parent), m_needs(needs)
{
}

bool VideoEditors::isMovieFile(const QString &path)
{
    static const QStringList movies{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                    QStringLiteral("mkv"), QStringLiteral("webm")};
    return movies.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

Result<bool> VideoEditors::opensInVideoEditor(const QString &path)
{
    const bool movie = isMovieFile(path);
    if (!movie && !VideoEditorWindowController::isGIFFile(path))
        return false;
    const Result<std::unique_ptr<QFile>> file = RegularFile::openFile(path, RegularFile::Links::follow);
    if (!file)
        return file.error();
    return movie || GifBlockWalker::hasSeveralFrames(**file);
}

void VideoEditors::removeEditorCopies(const QString &mediaFolder, const QList<QUrl> &offered)
{
    // The names the editor gives its copies, with the number a taken name gets.
    static const QRegularExpression copy(QStringLiteral("^.* (annotated|trimmed)( \\d+)?$"));
    QStringList kept;
    for (const QUrl &url : offered) {
        if (url.isLocalFile())
            kept.append(QDir::cleanPath(url.toLocalFile()));
    }
    MediaFolder::removeFinished(mediaFolder, [&kept](const QString &path) {
        const QFileInfo info(path);
        return !isMovieFile(path) || !copy.match(info.completeBaseName()).hasMatch() ||
               kept.contains(QDir::cleanPath(info.absoluteFilePath()));
    });
}

QWidget *VideoEditors::makeVideoEditor(const QString &movieFile)
{
    if (!QFileInfo(movieFile).isFile())
        return nullptr;
    VideoEditorWindow *window = (new VideoEditorWindowController(movieFile, m_needs))->window();
    if (const QScreen *screen = window->screen())
        window->placeOn(screen->availableGeometry());
    cascade(window);
    return window;
}

void VideoEditors::cascade(QWidget *window)
{
    // A window opened exactly over another would hide it.
    m_windows.removeAll(nullptr);
    QPoint position = window->pos();
    const auto taken = [this, &position] {
        return std::any_of(m_windows.cbegin(), m_windows.cend(),
                           [&position](const QPointer<QWidget> &open) { return open->pos() == position; });
    };
    while (taken())
        position += QPoint(cascadeStep, cascadeStep);
    window->move(position);
    m_windows.append(window);
}

} // namespace quillo
