// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VideoEditorModule.h"

#include "capture/ClipboardWriter.h"
#include "core/Preferences.h"
#include "media/MediaFolder.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoEditors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quillo::VideoEditorModule {

std::unique_ptr<VideoEditorService> make(const Needs &needs)
{
    const QString wanted = needs.mediaFolder.isEmpty() ? MediaFolder::defaultPath() : needs.mediaFolder;
    // A folder that cannot be made fails each action that writes there, with its own message.
    const Result<QString> prepared = MediaFolder::prepare(wanted);
    const QString folder = prepared ? *prepared : wanted;
    if (prepared) {
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        VideoEditors::removeEditorCopies(folder, offered ? offered->urls() : QList<QUrl>());
    }
    auto *clipboard = new ClipboardWriter;
    Preferences &prefs = needs.prefs;
    auto service = std::make_unique<VideoEditors>(VideoEditorWindowController::Needs{
        .scheduler = needs.scheduler,
        .capture = prefs.capture(),
        .recording = prefs.recording(),
        .text = prefs.text(),
        .editorSettings = EditorSettings::from(prefs.editor()),
        .pointScale = VideoAnnotationDocument::screenPointScale(),
        .sharing = needs.sharing,
        .clipboard = *clipboard,
        .mediaFolder = folder,
        .uploads = needs.uploads,
        .editor = &prefs.editor(),
        .audio = needs.audio,
    });
    clipboard->setParent(service.get());
    return service;
}

} // namespace quillo::VideoEditorModule
