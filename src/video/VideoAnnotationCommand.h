// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/VideoAnnotation.h"

#include <QList>
#include <QUndoCommand>

namespace quillo {

class VideoAnnotationDocument;

// One undo step of a movie's annotations: the whole list before and after.
class VideoAnnotationCommand : public QUndoCommand
{
public:
    VideoAnnotationCommand(VideoAnnotationDocument &document, const QList<VideoAnnotation> &before,
                           const QList<VideoAnnotation> &after, const QString &name);

    void undo() override;
    void redo() override;

private:
    VideoAnnotationDocument &m_document;
    QList<VideoAnnotation> m_before;
    QList<VideoAnnotation> m_after;
};

} // namespace quillo
