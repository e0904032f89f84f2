// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditors.h"

#include "video/VideoEditorWindow.h"

#include <QFileInfo>
#include <QImageReader>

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

bool VideoEditors::opensInVideoEditor(const QString &path)
{
    if (isMovieFile(path))
        return true;
    if (!VideoEditorWindowController::isGIFFile(path))
        return false;
    QImageReader reader(path);
    return reader.supportsAnimation() && reader.imageCount() > 1;
}

QWidget *VideoEditors::makeVideoEditor(const QString &movieFile)
{
    if (!QFileInfo(movieFile).isFile())
        return nullptr;
    return (new VideoEditorWindowController(movieFile, m_needs))->window();
}

} // namespace quillo
