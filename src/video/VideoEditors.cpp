// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditors.h"

#include "video/VideoEditorWindow.h"

#include <QFileInfo>

namespace quillo {

VideoEditors::VideoEditors(const VideoEditorWindowController::Needs &needs, QObject *parent)
    : VideoEditorService(parent), m_needs(needs)
{
}

QWidget *VideoEditors::makeVideoEditor(const QString &movieFile)
{
    if (!QFileInfo(movieFile).isFile())
        return nullptr;
    return (new VideoEditorWindowController(movieFile, m_needs))->window();
}

} // namespace quillo
