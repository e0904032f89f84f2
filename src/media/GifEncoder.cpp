// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/GifEncoder.h"

#include "core/AsyncTask.h"
#include "core/FreeNameReservation.h"
#include "media/GifColourSet.h"
#include "media/GifFrameWriter.h"
#include "media/GifPalette.h"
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

// A frame whose colours all but this share of its changed pixels were already in the frame of many colours
// a palette was made for is mapped onto that palette. Screen recordings keep their
// colours from frame to frame, so most frames skip making a palette (a third of a frame's work); a few
// stray pixels are dithered from near colours.
constexpr double reusableOutsideShare = 0.002;

using PaletteFuture = std::shared_future<Result<std::shared_ptr<GifPalette>>>;
using WrittenFuture = std::shared_future<Result<void>>;
using MappedFuture = std::shared_future<void>;

// Frames sampled in order, reduced on a pool with at most a window of them in flight, and written in order
// by the pool too: palettes are made side by side; each task then waits for the frame before it to be
// mapped (a frame keeps what the ones before left on screen, so maps are made in order), maps its own,
// waits for the frame before it to be written and writes its own, so compressing the GIF overlaps the
// mapping and decoding of the frames after it. Which palette a frame uses is decided here, in order, from
// the frames' colours alone, so the GIF is the same however the pool's threads run. The pool starts tasks
// in order, so a task only ever waits for one already running (the frame making its palette, the frame
// mapped or written before it).
class GifPipeline
{
public:
    GifPipeline(GifFrameWriter &writer, int threads, int window) : m_writer(writer), m_window(window)
    {
        m_pool.setMaxThreadCount(threads);
    }
    ~GifPipeline() { m_pool.waitForDone(); }

    Result<void> push(const QImage &frame, const QRect &rect, int delay, const QImage &previous)
    {
        // Named variables, not a structured binding: a lambda may capture those only from C++20 on, and
        // the fuzzing build's clang does not take them yet.
        const std::pair<PaletteFuture, PaletteMaker> chosen = paletteFor(frame, rect);
        const PaletteFuture palette = chosen.first;
        const PaletteMaker maker = chosen.second;
        auto written = std::make_shared<std::promise<Result<void>>>();
        const WrittenFuture before = m_inFlight.empty() ? m_written : m_inFlight.back();
        m_inFlight.push_back(written->get_future().share());
        auto mappedNow = std::make_shared<std::promise<void>>();
        const MappedFuture mappedBefore = std::exchange(m_mapped, mappedNow->get_future().share());
        GifFrameWriter *writer = &m_writer;
        QImage *shown = &m_shown;
        m_pool.start([frame, rect, delay, previous, maker, palette, mappedBefore, mappedNow, shown, before,
                      written, writer] {
            if (maker)
                maker->set_value(GifPalette::make(frame, rect, previous));
            if (mappedBefore.valid())
                mappedBefore.wait();
            const Result<GifFramePixels> pixels = mapped(palette, frame, rect, delay, shown);
            mappedNow->set_value();
            Result<void> previous = before.valid() ? before.get() : Result<void>();
            if (!previous)
                written->set_value(previous);
            else if (!pixels)
                written->set_value(pixels.error());
            else
                written->set_value(writer->add(*pixels));
        });
        return m_inFlight.size() >= std::size_t(m_window) ? waitOldest() : Result<void>();
    }

    // Every frame written, or the first failure (a failure passes on to every frame after it).
    Result<void> drain()
    {
        while (!m_inFlight.empty())
            if (Result<void> written = waitOldest(); !written)
                return written;
        return {};
    }

private:
    using PaletteMaker = std::shared_ptr<std::promise<Result<std::shared_ptr<GifPalette>>>>;

    std::pair<PaletteFuture, PaletteMaker> paletteFor(const QImage &frame, const QRect &rect)
    {
        GifColourSet colours(frame, rect);
        if (m_paletteColours && colours.shareOutside(*m_paletteColours) <= reusableOutsideShare)
            return {m_palette, nullptr};
        auto maker = std::make_shared<std::promise<Result<std::shared_ptr<GifPalette>>>>();
        PaletteFuture palette = maker->get_future().share();
        // Only a frame of more colours than a palette holds lends its palette to later ones: that
        // palette is made of near colours and serves every colour of the frame's set. A palette of
        // fewer colours holds them exactly and nothing else well (a grey a few levels off, in the same
        // 5-bit bin, would show as the old grey), so such a frame keeps its palette to itself.
        if (colours.colourCount() > GifPalette::maxColours) {
            m_palette = palette;
            m_paletteColours = std::make_unique<GifColourSet>(std::move(colours));
        }
        return {palette, maker};
    }

    static Result<GifFramePixels> mapped(const PaletteFuture &palette, const QImage &frame, const QRect &rect,
                                         int delay, QImage *shown)
    {
        const Result<std::shared_ptr<GifPalette>> &shared = palette.get();
        if (!shared)
            return shared.error();
        auto pixels = (*shared)->map(frame, rect, shown);
        if (pixels)
            pixels->delay = delay;
        return pixels;
    }

    Result<void> waitOldest()
    {
        m_written = m_inFlight.front();
        m_inFlight.pop_front();
        return m_written.get();
    }

    GifFrameWriter &m_writer;
    int m_window;
    QThreadPool m_pool;
    std::deque<WrittenFuture> m_inFlight;
    WrittenFuture m_written; // the last frame waited for
    MappedFuture m_mapped;   // the last frame pushed, once mapped
    QImage m_shown;          // what the GIF shows so far: only the mapping tasks touch it, one at a time
    PaletteFuture m_palette;
    std::unique_ptr<GifColourSet> m_paletteColours;
};

Result<void> writeFrames(MovieFrameReader &reader, GifFrameWriter &writer, GifTiming &timing,
                         const std::vector<double> &times, const std::atomic_bool *stop)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    GifPipeline pipeline(writer, cores, 2 * cores);
    QImage previous;
    for (double time : times) {
        if (stop && stop->load())
            return Error::untranslated(Error::Kind::cancelled, QStringLiteral("The GIF was stopped"));
        auto frame = reader.frame(time, MovieFrameReader::Match::exact);
        // A frame that cannot be read repeats the one before; before the first good one, it is skipped.
        QImage image = frame ? frame->image : previous;
        if (image.isNull())
            continue;
        const QRect rect = GifQuantizer::changedRect(previous, image);
        if (Result<void> pushed = pipeline.push(image, rect, timing.nextDelay(), previous); !pushed)
            return pushed;
        previous = image;
    }
    return pipeline.drain();
}

Result<QString> encodeInto(const GifEncoder::Request &request, const QString &partPath,
                           const std::atomic_bool *stop)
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
    if (Result<void> written = writeFrames(**reader, **writer, timing, times, stop); !written)
        return written.error();
    if ((*writer)->frameCount() == 0)
        return nothingToEncode();
    if (Result<void> closed = (*writer)->close(); !closed)
        return closed.error();
    return partPath;
}

} // namespace

Result<QString> GifEncoder::encode(const Request &request, const Stop &stop)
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
    Result<QString> written = encodeInto(request, part.fileName(), stop.get());
    // The reserved name was made as any new file is (0666 less the umask); the private temporary's 0600
    // would otherwise survive the rename.
    if (written)
        QFile::setPermissions(part.fileName(), QFile::permissions(*reserved));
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

QFuture<Result<QString>> GifEncoder::encodeAsync(Request request, Stop stop)
{
    return runOnWorker(
        [request = std::move(request), stop = std::move(stop)] { return encode(request, stop); });
}

} // namespace quillo
