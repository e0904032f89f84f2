// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryItemActions.h"

#include "capture/Pipeline.h"
#include "core/ApplicationShell.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/EditorService.h"
#include "core/PinService.h"
#include "history/HistoryStore.h"
#include "platform/FileSharing.h"
#include "ui/ToastCenter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

namespace quillo {

HistoryItemActions::HistoryItemActions(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(dependencies)
{
}

QString HistoryItemActions::copiedText()
{
    return QCoreApplication::translate("HistoryWindow", "Copied");
}

QString HistoryItemActions::copyFailedText()
{
    return QCoreApplication::translate("HistoryWindow", "Couldn't copy — the image file is missing");
}

QString HistoryItemActions::pinFailedText()
{
    return QCoreApplication::translate("HistoryWindow", "Couldn't pin — the image file is missing");
}

QString HistoryItemActions::openFailedText()
{
    return QCoreApplication::translate("HistoryWindow", "Couldn't open — the file is missing");
}

void HistoryItemActions::open(const HistoryItem &item)
{
    if (item.isVideo) {
        thenOn(m_deps.store.fileURL(item), this, QUrl(), [this](const QUrl &file) {
            if (QFileInfo(file.toLocalFile()).isFile())
                m_deps.shell.openVideoEditor(file.toLocalFile());
            else
                m_deps.toast.showFailure(openFailedText());
        });
        return;
    }
    thenOn(m_deps.store.capture(item), this, std::shared_ptr<CaptureResult>(),
           [this](const std::shared_ptr<CaptureResult> &capture) {
               if (!capture) {
                   m_deps.toast.showFailure(openFailedText());
                   return;
               }
               if (const std::optional<QUrl> movie = capture->videoURL())
                   m_deps.shell.openVideoEditor(movie->toLocalFile());
               else
                   m_deps.editor.openEditor(capture);
           });
}

void HistoryItemActions::copy(const HistoryItem &item)
{
    Pipeline *pipeline = m_deps.pipeline;
    thenOn(m_deps.store.fileURL(item), this, QUrl(), [this, pipeline, item](const QUrl &file) {
        if (item.isVideo) {
            const bool present = pipeline && QFileInfo(file.toLocalFile()).isFile();
            if (present)
                pipeline->writeToPasteboard(QImage(), file, ClipboardMode::fileOnly, 1);
            if (present)
                m_deps.toast.show(copiedText());
            else
                m_deps.toast.showFailure(copyFailedText());
            return;
        }
        thenOn(m_deps.store.loadImage(item.id), this, Result<QImage>(Error::cancelled()),
               [this, pipeline, item, file](const Result<QImage> &image) {
                   if (!image || !pipeline) {
                       m_deps.toast.showFailure(copyFailedText());
                       return;
                   }
                   pipeline->writeToPasteboard(*image, file, m_deps.capture.clipboardMode(), item.scale);
                   m_deps.toast.show(copiedText());
               });
    });
}

void HistoryItemActions::showInFiles(const HistoryItem &item)
{
    FileSharing *sharing = m_deps.sharing;
    thenOn(m_deps.store.fileURL(item), this, QUrl(), [sharing](const QUrl &file) {
        const QString path = file.toLocalFile();
        if (path.isEmpty())
            return;
        if (!sharing || !sharing->showInFiles(path))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
}

void HistoryItemActions::togglePin(const HistoryItem &item)
{
    if (item.isVideo)
        return;
    if (item.pinned) {
        m_deps.pins.closePins(item.id);
        m_deps.store.setPinned(item.id, false);
        return;
    }
    thenOn(m_deps.store.loadImage(item.id), this, Result<QImage>(Error::cancelled()),
           [this, item](const Result<QImage> &image) {
               if (!image) {
                   m_deps.toast.showFailure(pinFailedText());
                   return;
               }
               m_deps.pins.openPin(*image, std::nullopt, item.scale, item.id);
               m_deps.store.setPinned(item.id, true);
           });
}

} // namespace quillo
