// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifEncoder.h"

#include "core/AsyncTask.h"
#include "core/FreeNameReservation.h"
#include "media/GifFrameWriter.h"
#include "media/GifQuantizer.h"
#include "media/GifTiming.h"
#include "media/MovieFrameReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <future>

namespace quillo {

namespace {

Error nothingToEncode()
{
    return Error::translated(Error::Kind::unreadable, "quillo::GifEncoder",
                             "The movie has no frames for a GIF.");
}

// Frames sampled in order, quantized on a pool with at most a window of them in flight, written in order.
class GifPipeline
{
public:
    GifPipeline(GifFrameWriter &writer, int window) : m_writer(writer), m_window(window)
    {
        m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
    ~GifPipeline() { m_pool.waitForDone(); }

    Result<void> push(const QImage &frame, const QRect &rect, int delay)
    {
        auto task = std::make_shared<std::packaged_task<Result<GifFramePixels>()>>([frame, rect, delay] {
            auto pixels = GifQuantizer::quantize(frame, rect);
            if (pixels)
                pixels->delay = delay;
            return pixels;
        });
        m_inFlight.push_back(task->get_future());
        m_pool.start([task] { (*task)(); });
        return m_inFlight.size() >= std::size_t(m_window) ? writeOldest() : Result<void>();
    }

    Result<void> drain()
    {
        while (!m_inFlight.empty())
            if (Result<void> written = writeOldest(); !written)
                return written;
        return {};
    }

private:
    Result<void> writeOldest()
    {
        Result<GifFramePixels> pixels = m_inFlight.front().get();
        m_inFlight.pop_front();
        if (!pixels)
            return pixels.error();
        return m_writer.add(*pixels);
    }

    GifFrameWriter &m_writer;
    int m_window;
    QThreadPool m_pool;
    std::deque<std::future<Result<GifFramePixels>>> m_inFlight;
};

Result<void> writeFrames(MovieFrameReader &reader, GifFrameWriter &writer, GifTiming &timing,
                         const std::vector<double> &times)
{
    GifPipeline pipeline(writer, 2 * std::max(1, QThread::idealThreadCount()));
    QImage previous;
    for (double time : times) {
        auto frame = reader.frame(time, MovieFrameReader::Match::exact);
        // A frame that cannot be read repeats the one before; before the first good one, it is skipped.
        QImage image = frame ? frame->image : previous;
        if (image.isNull())
            continue;
        const QRect rect = GifQuantizer::changedRect(previous, image);
        if (Result<void> pushed = pipeline.push(image, rect, timing.nextDelay()); !pushed)
            return pushed;
        previous = image;
    }
    return pipeline.drain();
}

Result<QString> encodeInto(const GifEncoder::Request &request, const QString &partPath)
{
    auto reader = MovieFrameReader::open(request.movie);
    if (!reader)
        return reader.error();
    const double duration = (*reader)->duration();
    if (!(duration > 0))
        return nothingToEncode();
    const auto [start, length] = request.range.value_or(std::pair{0.0, duration});
    (*reader)->setMaximumWidth(request.maxWidth);
    // In the quantizer's byte order, so that it reads the frames in place.
    (*reader)->setImageFormat(QImage::Format_RGBX8888);
    GifTiming timing(request.fps);
    const std::vector<double> times = timing.sampleTimes(start, length);
    if (times.empty())
        return nothingToEncode();

    auto writer = GifFrameWriter::create(partPath, (*reader)->frameSize());
    if (!writer)
        return writer.error();
    if (Result<void> written = writeFrames(**reader, **writer, timing, times); !written)
        return written.error();
    if ((*writer)->frameCount() == 0)
        return nothingToEncode();
    if (Result<void> closed = (*writer)->close(); !closed)
        return closed.error();
    return partPath;
}

} // namespace

Result<QString> GifEncoder::encode(const Request &request)
{
    const QString name = QFileInfo(request.movie).completeBaseName() + QStringLiteral(".gif");
    auto reserved = FreeNameReservation::reserve(request.folder, name);
    if (!reserved)
        return reserved.error();
    // Written beside its name and renamed into place, so a failed encoding never leaves half a GIF.
    QTemporaryFile part(request.folder + QStringLiteral("/.gif-XXXXXX"));
    part.setAutoRemove(true);
    if (!part.open()) {
        QFile::remove(*reserved);
        return Error::untranslated(Error::Kind::failed, part.errorString());
    }
    part.close();
    Result<QString> written = encodeInto(request, part.fileName());
    if (written && ::rename(QFile::encodeName(part.fileName()).constData(),
                            QFile::encodeName(*reserved).constData()) == 0) {
        part.setAutoRemove(false);
        return *reserved;
    }
    const int code = errno;
    QFile::remove(*reserved);
    if (!written)
        return written.error();
    return Error::untranslated(Error::kindOfErrno(code),
                               QStringLiteral("Cannot rename the GIF to %1").arg(*reserved));
}

QFuture<Result<QString>> GifEncoder::encodeAsync(Request request)
{
    return runOnWorker([request = std::move(request)] { return encode(request); });
}

} // namespace quillo
