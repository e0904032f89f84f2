// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/ClipboardWriter.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "support/ManualScheduler.h"
#include "video/VideoEditorWindowController.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace quillo::test {

// A video editor over real files: settings in a temporary folder, the export and media folders beside them,
// and every toast the window shows, in order.
class VideoEditorFixture
{
public:
    VideoEditorFixture();

    // A 3 s movie at 10 frames a second, frame i its own grey (MovieFixture); made once per fixture.
    QString greysMovie(const QString &name = QStringLiteral("greys.mp4"));
    // An animated GIF of that movie, named name.
    QString greysGif(const QString &name);
    VideoEditorWindowController::Needs needs();
    // The controller of a new window on path, once it has read the file (or failed to); the window is
    // deleted with the fixture. shown: the window is shown while the file is read, as the app does.
    VideoEditorWindowController *open(const QString &path, bool shown = false);
    QString exportFolder() const { return dir.filePath(QStringLiteral("export")); }
    QString mediaFolder() const { return dir.filePath(QStringLiteral("media")); }
    QStringList exported() const;

    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Preferences prefs{store};
    ManualScheduler scheduler;
    ClipboardWriter clipboard;
    VideoRedactor::Detector detector;
    UploadService *uploads = nullptr;    // none: Upload stays disabled
    AudioOutputBackend *audio = nullptr; // none: movies play silently
    FileSharing *sharing = nullptr;      // none: Show in Files opens the folder
    QStringList toasts;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace quillo::test
