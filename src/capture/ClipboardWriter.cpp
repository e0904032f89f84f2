// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ClipboardWriter.h"

#include "capture/CaptureMimeData.h"
#include "core/AsyncTask.h"
#include "imaging/ImageOps.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quillo {

ClipboardWriter::ClipboardWriter(QObject *parent) : QObject(parent) {}

QFuture<void> ClipboardWriter::write(const QImage &image, const std::optional<QUrl> &file, ClipboardMode mode,
                                     double scale)
{
    const quint64 generation = ++m_generation;
    const std::optional<QUrl> offeredFile = mode == ClipboardMode::imageOnly ? std::nullopt : file;
    if (mode == ClipboardMode::fileOnly) {
        publish(std::make_unique<CaptureMimeData>(std::nullopt, QImage(), scale, offeredFile), generation);
        return QtFuture::makeReadyFuture();
    }
    QFuture<Result<QByteArray>> png =
        runOnWorker([image, scale] { return ImageOps::encode(image, FileFormat::png, scale); });
    return thenOn(png, this, [this, image, scale, offeredFile, generation](const Result<QByteArray> &bytes) {
        publish(std::make_unique<CaptureMimeData>(bytes.toOptional(), image, scale, offeredFile), generation);
    });
}

void ClipboardWriter::writeFile(const QUrl &file)
{
    publish(std::make_unique<CaptureMimeData>(std::nullopt, QImage(), 1, file), ++m_generation);
}

void ClipboardWriter::publish(std::unique_ptr<CaptureMimeData> data, quint64 generation)
{
    if (generation != m_generation)
        return; // a later write has replaced this one
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (data->isEmpty())
        clipboard->clear();
    else
        clipboard->setMimeData(data.release());
}

} // namespace quillo
