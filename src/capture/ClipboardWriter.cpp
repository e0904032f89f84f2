// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardWriter.h"

#include "capture/CaptureMimeData.h"
#include "core/AsyncTask.h"
#include "core/PrivateTempDir.h"
#include "imaging/ImageOps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace quillo {

namespace {

QList<QUrl> listOf(const std::optional<QUrl> &file)
{
    return file ? QList<QUrl>{*file} : QList<QUrl>();
}

} // namespace

ClipboardWriter::ClipboardWriter(QObject *parent) : QObject(parent) {}

ClipboardWriter::Turn ClipboardWriter::takeTurn()
{
    return ++m_lastTurn;
}

QFuture<void> ClipboardWriter::write(const QImage &image, const std::optional<QUrl> &file, ClipboardMode mode,
                                     double scale)
{
    return write(takeTurn(), image, file, mode, scale);
}

QFuture<void> ClipboardWriter::write(Turn turn, const QImage &image, const std::optional<QUrl> &file,
                                     ClipboardMode mode, double scale, const std::optional<QByteArray> &png)
{
    if (isStale(turn))
        return QtFuture::makeReadyFuture(); // no need to encode what will be dropped
    const std::optional<QUrl> offeredFile = mode == ClipboardMode::imageOnly ? std::nullopt : file;
    if (mode == ClipboardMode::fileOnly) {
        publish(std::make_unique<CaptureMimeData>(std::nullopt, scale, offeredFile), listOf(offeredFile),
                turn);
        return QtFuture::makeReadyFuture();
    }
    if (png) {
        publish(std::make_unique<CaptureMimeData>(png, scale, offeredFile), listOf(offeredFile), turn);
        return QtFuture::makeReadyFuture();
    }
    QFuture<Result<QByteArray>> encoded =
        runOnWorker([image, scale] { return ImageOps::encode(image, FileFormat::png, scale); });
    return thenOn(encoded, this, [this, scale, offeredFile, turn](const Result<QByteArray> &bytes) {
        publish(std::make_unique<CaptureMimeData>(bytes.toOptional(), scale, offeredFile),
                listOf(offeredFile), turn);
    });
}

void ClipboardWriter::writeFile(const QUrl &file)
{
    writeFiles(takeTurn(), {file});
}

void ClipboardWriter::writeFiles(Turn turn, const QList<QUrl> &files)
{
    publish(std::make_unique<CaptureMimeData>(files), files, turn);
}

void ClipboardWriter::keepImagesInFiles(std::function<Result<QString>()> folder,
                                        std::chrono::milliseconds delay)
{
    m_imageFolder = std::move(folder);
    m_imageDelay = delay;
}

Result<QString> ClipboardWriter::imageFolder()
{
    return PrivateTempDir::prepare(PrivateTempDir::diskPath());
}

void ClipboardWriter::publish(std::unique_ptr<CaptureMimeData> data, const QList<QUrl> &files, Turn turn)
{
    if (isStale(turn))
        return; // a later copy was asked for meanwhile
    m_currentFiles = files;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (data->isEmpty()) {
        clipboard->clear();
        return;
    }
    if (m_imageFolder) {
        // The content itself is the timer's context: once the clipboard has let it go, nothing moves.
        QTimer::singleShot(m_imageDelay, data.get(), [content = data.get(), folder = m_imageFolder] {
            if (const Result<QString> place = folder())
                content->moveImageToFile(*place);
        });
    }
    clipboard->setMimeData(data.release());
}

} // namespace quillo
