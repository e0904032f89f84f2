// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditorFixture.h"

#include "media/GifEncoder.h"
#include "media/MovieFixture.h"
#include "support/WaitUntil.h"
#include "ui/ToastCenter.h"
#include "video/VideoEditorWindow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quillo::test {

VideoEditorFixture::VideoEditorFixture()
{
    QDir().mkpath(mediaFolder());
    prefs.capture().setExportLocation(exportFolder());
}

QString VideoEditorFixture::greysMovie(const QString &name)
{
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        EXPECT_TRUE(MovieFixture::write(path, QSize(320, 180), 10, 30,
                                        [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    }
    return path;
}

QString VideoEditorFixture::greysGif(const QString &name)
{
    const QString folder = dir.filePath(QStringLiteral("gifs"));
    QDir().mkpath(folder);
    const Result<QString> gif = GifEncoder::encode({greysMovie(), 5, 160, std::nullopt, folder});
    EXPECT_TRUE(gif);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(gif && QFile::rename(*gif, path));
    return path;
}

VideoEditorWindowController::Needs VideoEditorFixture::needs()
{
    return {.scheduler = scheduler,
            .capture = prefs.capture(),
            .recording = prefs.recording(),
            .text = prefs.text(),
            .editorSettings = EditorSettings{},
            .pointScale = 1,
            .sharing = sharing,
            .clipboard = clipboard,
            .mediaFolder = mediaFolder(),
            .detector = detector,
            .uploads = [this] { return uploads; },
            .editor = &prefs.editor(),
            .audio = audio};
}

VideoEditorWindowController *VideoEditorFixture::open(const QString &path, bool shown)
{
    auto *controller = new VideoEditorWindowController(path, needs());
    QObject::connect(&controller->toast(), &ToastCenter::messageChanged, controller,
                     [this](const std::optional<QString> &message) {
                         if (message)
                             toasts.append(*message);
                     });
    windows.emplace_back(controller->window());
    if (shown)
        controller->window()->show();
    // The file is read on a worker; the tests act on the window once it has.
    EXPECT_TRUE(waitUntil(
        [controller] { return controller->opening() != VideoEditorWindowController::Opening::pending; }));
    return controller;
}

QStringList VideoEditorFixture::exported() const
{
    return QDir(exportFolder()).entryList(QDir::Files, QDir::Name);
}

} // namespace quillo::test
