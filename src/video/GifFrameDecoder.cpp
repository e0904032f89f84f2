// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/GifFrameDecoder.h"

#include "imaging/ImageOps.h"

#include <QFile>
#include <QImageReader>

namespace quillo {

namespace {

constexpr const char *context = "quillo::GifFrameDecoder";
// A GIF that asks for no delay (or a tiny one) is shown the way browsers show it.
constexpr int shortestDelayMs = 20;
constexpr int defaultDelayMs = 100;

Error unreadable()
{
    return Error::translated(Error::Kind::unreadable, context, "The GIF could not be read.");
}

bool tooLarge(QSize size)
{
    return qint64(size.width()) * size.height() * 4 > (qint64(ImageOps::decodeLimitMegabytes) << 20);
}

// The screen size the header declares: Qt's reader answers no size at all for one past its allocation
// limit, which would read as a damaged file.
QSize declaredSize(const QString &path)
{
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(10) : QByteArray();
    if (head.size() < 10 || !head.startsWith("GIF8"))
        return {};
    const auto little = [&head](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
    return {little(6), little(8)};
}

} // namespace

Result<GifFrameDecoder::Frames> GifFrameDecoder::decode(const QString &path, const Budget &budget,
                                                        const std::atomic_bool &stop,
                                                        const std::function<void(const Frame &)> &each)
{
    const Error large =
        Error::translated(Error::Kind::unreadable, context, "The GIF's picture is too large to open.");
    if (tooLarge(declaredSize(path)))
        return large;
    QImageReader reader(path, "gif");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(ImageOps::decodeLimitMegabytes);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return unreadable();
    if (tooLarge(size))
        return large;
    const QSize shown =
        size.boundedTo(budget.fit) == size ? size : size.scaled(budget.fit, Qt::KeepAspectRatio);
    Frames decoded;
    qint64 bytes = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        if (decoded.frames.size() >= budget.frames || bytes >= budget.bytes) {
            decoded.cut = reader.canRead();
            break;
        }
        QImage image = reader.read();
        if (image.isNull())
            break;
        if (image.size() != shown)
            image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const int delay = reader.nextImageDelay();
        Frame frame{std::move(image), delay < shortestDelayMs ? defaultDelayMs : delay};
        bytes += frame.image.sizeInBytes();
        if (each)
            each(frame);
        decoded.frames.append(std::move(frame));
    }
    if (decoded.frames.isEmpty() && !stop.load(std::memory_order_relaxed))
        return unreadable();
    return decoded;
}

} // namespace quillo
