// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UnsavedEditor.h"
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
// handed over, pinning a file and the quit request. It reaches the subsystems through the container. Images
// are decoded on a worker; only the file chooser runs on the interface thread. Main thread only.
class ApplicationController : public QObject
{
    Q_OBJECT

public:
    enum class TerminateReply { now, cancel, later };

    // The services must outlive the controller.
    explicit ApplicationController(AppServices &services, QObject *parent = nullptr);
    ~ApplicationController() override;

    void runMenuCommand(StatusMenuModel::Command command);

    // Another start of the program without files: brings a window forward, else opens the settings.
    bool handleReopen();

    // The quit path: every editor with unsaved changes is asked first; quitDecided() follows when none
    // objects.
    void requestQuit();
    TerminateReply shouldTerminate();
    void replyToTerminate(bool terminate);
    bool isTerminating() const { return m_isTerminating; }

    // Opens every file that holds an image in a new annotation editor, in the order given; the files are
    // decoded on a worker. Others are skipped with one log line each.
    void openFiles(const QStringList &paths);
    // The scale of an opened image: pixels per point rounded half away from zero, at least 1.
    static double openedImageScale(int pixelWidth, double pointWidth);

    // Asks for an image file and pins it.
    void pinImageFromFile();
    // Decodes the file on a worker and pins it at its own density; a file without an image pins nothing.
    void pinFile(const QString &path);

signals:
    // Nothing objects to quitting any more: whoever runs the event loop ends it.
    void quitDecided();

private:
    bool hasUnsavedChanges() const;
    QList<UnsavedEditor *> openEditors() const;
    void decodeQueuedFiles();
    void openDecoded(const QString &path, const std::optional<QImage> &image, const QString &failure,
                     const QString &userText);
    void tellCannotOpen(const QString &path, const QString &failure, const QString &userText);

    AppServices &m_services;
    bool m_isTerminating = false;
    bool m_quitPending = false;
    QStringList m_filesToDecode;
    QFutureWatcherBase *m_decoder = nullptr; // the batch being decoded, null when none
};

} // namespace quillo
