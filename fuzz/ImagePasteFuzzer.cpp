// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What another program puts on the clipboard or drags onto the editor: URI lists naming any path (image
// files with any bytes, a FIFO, a folder, files that do not exist), PNG and TIFF data and a pre-decoded
// image slot. A paste keeps within its bounds, and one that keeps nothing says why.
#include "FuzzSupport.h"

#include "editor/CanvasImageDrop.h"

#include <QDir>
#include <QMimeData>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>

#include <sys/stat.h>

using namespace quillo;

namespace {

// Names the URI list may point at ("@/" in the list stands for the private folder); the files are rewritten
// from the input each run.
const char *const fileNames[] = {"a.png", "b.jpeg", "c.heic", "d.tiff", "e.webp", "f.gif", "g.txt", "h"};

void prepareFolder()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const QByteArray folder = QFile::encodeName(fuzzing::folder());
    // A reader that opens a FIFO waits for a writer that never comes: it must be refused by its kind.
    ::mkfifo((folder + "/fifo.png").constData(), 0600);
    QDir(fuzzing::folder()).mkdir(QStringLiteral("folder.png"));
}

void checkReading(const CanvasImageDrop::Reading &reading, const CanvasImageDrop::Source &source,
                  QSize maxPixels)
{
    fuzzing::check(reading.pictures.size() <= CanvasImageDrop::maxPictures,
                   "more pictures than one paste takes");
    qint64 pixels = 0;
    for (const CanvasImageDrop::Picture &picture : reading.pictures) {
        fuzzing::check(!picture.image.isNull(), "a null picture kept");
        fuzzing::check(picture.image.width() <= maxPixels.width() &&
                           picture.image.height() <= maxPixels.height(),
                       "a picture larger than the screenshot kept");
        fuzzing::check(std::isfinite(picture.points.width()) && std::isfinite(picture.points.height()) &&
                           picture.points.width() > 0 && picture.points.height() > 0,
                       "a picture without a size in points");
        pixels += qint64(picture.image.width()) * picture.image.height();
    }
    fuzzing::check(pixels <= CanvasImageDrop::maxTotalPixels, "more pixels than one paste takes");
    const bool anything = !source.files.isEmpty() || !source.bytes.isEmpty() || !source.image.isNull();
    fuzzing::check(anything, "a source with nothing to read");
    fuzzing::check(!reading.pictures.isEmpty() || !reading.firstError.isEmpty(),
                   "a paste that keeps nothing without saying why");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepareFolder();
    FuzzedDataProvider input(data, size);
    const QString folder = fuzzing::folder();
    for (const char *name : fileNames)
        fuzzing::writeFile(folder + u'/' + QLatin1String(name),
                           QByteArray::fromStdString(input.ConsumeRandomLengthString(4096)));
    const QSize maxPixels(input.ConsumeIntegralInRange(1, 512), input.ConsumeIntegralInRange(1, 512));

    QMimeData mime;
    QByteArray uris = QByteArray::fromStdString(input.ConsumeRandomLengthString(1024));
    uris.replace("@/", "file://" + QFile::encodeName(folder) + '/');
    if (!uris.isEmpty())
        mime.setData(QStringLiteral("text/uri-list"), uris);
    if (input.ConsumeBool())
        mime.setData(QStringLiteral("image/png"),
                     QByteArray::fromStdString(input.ConsumeRandomLengthString()));
    if (input.ConsumeBool())
        mime.setData(QStringLiteral("image/tiff"),
                     QByteArray::fromStdString(input.ConsumeRandomLengthString()));
    if (input.ConsumeBool())
        mime.setData(QStringLiteral("application/x-qt-image"),
                     QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));

    const bool offered = CanvasImageDrop::mayHoldImages(mime);
    const std::optional<CanvasImageDrop::Source> source = CanvasImageDrop::sourceOf(mime);
    fuzzing::check(offered || !source, "a paste read from data the drag was not offered for");
    if (!source)
        return 0;
    checkReading(CanvasImageDrop::read(*source, maxPixels), *source, maxPixels);
    return 0;
}
