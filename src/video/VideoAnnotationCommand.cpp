// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoAnnotationCommand.h"

#include "video/VideoAnnotationDocument.h"

namespace quillo {

VideoAnnotationCommand::VideoAnnotationCommand(VideoAnnotationDocument &document,
                                               const QList<VideoAnnotation> &before,
                                               const QList<VideoAnnotation> &after, const QString &name)
    : QUndoCommand(name), m_document(document), m_before(before), m_after(after)
{
}

void VideoAnnotationCommand::undo()
{
    m_document.applyCommitted(m_before);
}

void VideoAnnotationCommand::redo()
{
    m_document.applyCommitted(m_after);
}

} // namespace quillo
