// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ApplicationController.h"

#include "app/AppServices.h"
#include "app/AppShell.h"

#include "core/CaptureResult.h"
#include "core/Logging.h"
#include "core/NoProgramNotice.h"
#include "core/Preferences.h"
#include "imaging/ImageOps.h"
#include "platform/FileSharing.h"
#include "shell/Updater.h"
#include "shell/WindowRegistry.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"
#include "video/VideoEditors.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent>

#include <cmath>

namespace quillo {

namespace {

struct DecodedFile
{
    QString path;
    std::optional<QImage> image;
    QString failure;    // the log's detail when there is no image
    QString userText;   // what the user is told then
    bool movie = false; // for the video editor, with no image
};

// Runs on the thread pool: nothing may escape it, so a failure of any kind becomes the file's failure.
template <typename Work> DecodedFile guarded(const QString &path, Work work)
{
    try {
        return work();
    } catch (const std::exception &exception) {
        return {path, std::nullopt, QString::fromLocal8Bit(exception.what()), QString()};
    } catch (...) {
        return {path, std::nullopt, QStringLiteral("unexpected failure"), QString()};
    }
}

DecodedFile decodeImage(const QString &path)
{
    Result<QImage> image = ImageOps::load(path);
    if (!image)
        return {path, std::nullopt, image.error().detail, image.error().userText};
    return {path, std::move(*image), QString(), QString()};
}

DecodedFile decode(const QString &path)
{
    return guarded(path, [&path] { return decodeImage(path); });
}

// A file handed over: for the video editor, or decoded for the picture editor.
DecodedFile prepare(const QString &path)
{
    return guarded(path, [&path] {
        const Result<bool> movie = VideoEditors::opensInVideoEditor(path);
        if (!movie)
            return DecodedFile{path, std::nullopt, movie.error().detail, movie.error().userText};
        if (*movie)
            return DecodedFile{path, std::nullopt, QString(), QString(), true};
        return decodeImage(path);
    });
}

bool hasTitleBar(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !(widget->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

ApplicationController::ApplicationController(AppServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
}

ApplicationController::~ApplicationController()
{
    if (m_decoder)
        m_decoder->cancel();
}

void ApplicationController::runMenuCommand(StatusMenuModel::Command command)
{
    using Command = StatusMenuModel::Command;
    AppServices &s = m_services;
    switch (command) {
    case Command::none:
    case Command::capture:
        break;
    case Command::grantScreenRecording:
        s.shell().showOnboarding(OnboardingStep::permissions);
        break;
    case Command::shortcutConflict:
        s.shell().showSettings(SettingsTab::shortcuts);
        break;
    case Command::stopRecording:
        s.recording().stopRecording();
        break;
    case Command::togglePause:
        s.recording().togglePause();
        break;
    case Command::discardRecording:
        s.recording().discardRecording();
        break;
    case Command::explainScreenUnreadable:
        s.toast().show(tr("Quillo can't capture"), s.platform().screenUnreadable,
                       QStringLiteral("exclamationmark.triangle"), std::nullopt, {},
                       ScreenToast::noticeDuration * 2);
        break;
    case Command::hideDesktopIcons:
        s.prefs().capture().setHideDesktopIcons(!s.prefs().capture().hideDesktopIcons());
        break;
    case Command::openLastCapture:
        if (const std::optional<QString> file = s.capture().lastCaptureFile())
            openWithDesktop(*file);
        break;
    case Command::restoreClosedThumbnail:
        s.quickAccess().restoreLastClosed();
        break;
    case Command::pinLastCapture:
        s.shell().pinLastCapture();
        break;
    case Command::pinFromFile:
        pinImageFromFile();
        break;
    case Command::captureHistory:
        s.shell().showHistory();
        break;
    case Command::openCloudLibrary:
        s.uploads().openLibrary();
        break;
    case Command::about:
        s.shell().showSettings(SettingsTab::about);
        break;
    case Command::checkForUpdates:
        s.updater().checkForUpdates();
        break;
    case Command::settings:
        s.shell().showSettings();
        break;
    case Command::quit:
        s.shell().requestQuit();
        break;
    }
}

bool ApplicationController::handleReopen()
{
    QList<QWidget *> candidates;
    if (QWidget *active = QApplication::activeWindow(); active && hasTitleBar(active) && active->isVisible())
        candidates << active;
    const QList<QWidget *> topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        if (widget->isVisible() && !widget->isMinimized() && hasTitleBar(widget) &&
            !candidates.contains(widget))
            candidates << widget;
    }
    for (QWidget *widget : topLevels) {
        if (widget->isMinimized() && hasTitleBar(widget) && !candidates.contains(widget))
            candidates << widget;
    }
    if (candidates.isEmpty()) {
        m_services.shell().showSettings();
        return true;
    }
    QWidget *chosen = candidates.first();
    for (QWidget *widget : std::as_const(candidates)) {
        if (m_services.windows().role(widget) == WindowRole::editor) {
            chosen = widget;
            break;
        }
    }
    if (chosen->isMinimized())
        chosen->showNormal();
    chosen->raise();
    chosen->activateWindow();
    return false;
}

double ApplicationController::openedImageScale(int pixelWidth, double pointWidth)
{
    if (pointWidth <= 0)
        return 1;
    return std::max(1.0, std::round(pixelWidth / pointWidth));
}

void ApplicationController::openFiles(const QStringList &paths)
{
    m_filesToDecode += paths;
    if (!m_decoder)
        decodeQueuedFiles();
}

void ApplicationController::decodeQueuedFiles()
{
    if (m_filesToDecode.isEmpty())
        return;
    // One batch at a time, each decoded in its order: files handed over later open after earlier ones.
    const QStringList batch = std::exchange(m_filesToDecode, {});
    auto *watcher = new QFutureWatcher<DecodedFile>(this);
    m_decoder = watcher;
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        const DecodedFile file = watcher->resultAt(index);
        openDecoded(file.path, file.movie, file.image, file.failure, file.userText);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_decoder = nullptr;
        watcher->deleteLater();
        decodeQueuedFiles();
    });
    watcher->setFuture(QtConcurrent::run([batch](QPromise<DecodedFile> &promise) {
        for (const QString &path : batch) {
            if (promise.isCanceled())
                return;
            promise.addResult(prepare(path));
        }
    }));
}

void ApplicationController::openDecoded(const QString &path, bool movie, const std::optional<QImage> &image,
                                        const QString &failure, const QString &userText)
{
    if (movie) {
        m_services.shell().openVideoEditor(path);
        return;
    }
    if (!image || image->isNull()) {
        tellCannotOpen(path, failure, userText);
        return;
    }
    const double pointWidth = ImageOps::pointSize(*image).width();
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    fields.original = *image;
    m_services.editor().openEditor(CaptureResult::create(*image, openedImageScale(image->width(), pointWidth),
                                                         CaptureResult::Kind::area, fields));
}

void ApplicationController::tellCannotOpen(const QString &path, const QString &failure,
                                           const QString &userText)
{
    qCWarning(lcApp).noquote() << QStringLiteral("Quillo: cannot open %1: %2")
                                      .arg(path, failure.isEmpty() ? QStringLiteral("empty image") : failure);
    // The user asked for the file from a terminal or a file manager: a log line alone is never seen.
    const QString name = QFileInfo(path).fileName();
    m_services.toast().show(
        userText.isEmpty() ? tr("“%1” could not be opened.").arg(name.isEmpty() ? path : name) : userText,
        std::nullopt, QStringLiteral("exclamationmark.triangle"), std::nullopt, {},
        ScreenToast::noticeDuration);
}

void ApplicationController::openWithDesktop(const QString &file)
{
    FileSharing *sharing = m_services.platform().sharing;
    if (sharing && sharing->openWith(file))
        return;
    m_services.toast().show(NoProgramNotice::text(file), std::nullopt,
                            QStringLiteral("exclamationmark.triangle"), std::nullopt, {},
                            ScreenToast::noticeDuration);
}

void ApplicationController::pinImageFromFile()
{
    // Reached from a menu row that is disabled without pins.
    if (!m_services.pins().isAvailable())
        return;
    const QString path = QFileDialog::getOpenFileName(
        nullptr, tr("Pin to the Screen"), QString(),
        tr("Images (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.webp *.gif *.bmp)"));
    if (!path.isEmpty())
        pinFile(path);
}

void ApplicationController::pinFile(const QString &path)
{
    // The watcher is ours: a decode still running when the controller goes is dropped with it.
    auto *watcher = new QFutureWatcher<DecodedFile>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const DecodedFile file = watcher->result();
        if (!file.image || file.image->isNull())
            return tellCannotOpen(file.path, file.failure, file.userText);
        // Unlike an opened file, a pin keeps the file's exact density (no rounding), under a point at least
        // 1 wide.
        const double pointWidth = std::max(1.0, ImageOps::pointSize(*file.image).width());
        m_services.shell().pinImage(*file.image, std::nullopt, file.image->width() / pointWidth);
    });
    watcher->setFuture(QtConcurrent::run(decode, path));
}

} // namespace quillo
