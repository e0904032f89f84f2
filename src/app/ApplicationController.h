// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/StatusMenuModel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QFutureWatcherBase;

namespace quillo {

class AppServices;

// What the application does when asked: the status menu's commands, another start of the program, files
// handed over and pinning a file (Quit goes to the shell's quit path). It reaches the subsystems through the
// container. Images are decoded on a worker; only the file chooser runs on the interface thread. Main thread
// only.
class ApplicationController : public QObject
{
    Q_OBJECT

public:
    // The services must outlive the controller.
    explicit ApplicationController(AppServices &services, QObject *parent = nullptr);
    ~ApplicationController() override;

    void runMenuCommand(StatusMenuModel::Command command);

    // Another start of the program without files: brings a window forward, else opens the settings.
    bool handleReopen();

    // Opens every file handed over, in the order given: a movie or an animated GIF in the video editor, a
    // file that holds an image in a new annotation editor. Which one, and the image, are worked out on a
    // worker: the interface never waits on a file (a FIFO would block its open for good). A file that
    // cannot be opened is said in a toast and a log line.
    void openFiles(const QStringList &paths);
    // The scale of an opened image: pixels per point rounded half away from zero, at least 1.
    static double openedImageScale(int pixelWidth, double pointWidth);

    // Asks for an image file and pins it.
    void pinImageFromFile();
    // Decodes the file on a worker and pins it at its own density; a file without an image pins nothing.
    void pinFile(const QString &path);

private:
    void decodeQueuedFiles();
    void openDecoded(const QString &path, bool movie, const std::optional<QImage> &image,
                     const QString &failure, const QString &userText);
    void tellCannotOpen(const QString &path, const QString &failure, const QString &userText);
    // Hands the file to the desktop's program for it, and says so when there is none.
    void openWithDesktop(const QString &file);

    AppServices &m_services;
    QStringList m_filesToDecode;
    QFutureWatcherBase *m_decoder = nullptr; // the batch being decoded, null when none
};

} // namespace quillo
