// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PipeWireFrameStream.h"

#include "core/Logging.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <cstdint>
#include <ctime>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace quillo {

namespace {

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void initPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

std::optional<ScreenCastCrop::Order> orderOf(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
        return ScreenCastCrop::Order::bgr;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
        return ScreenCastCrop::Order::rgb;
    default:
        return std::nullopt;
    }
}

struct FrameMemory
{
    void *address;
    size_t length;
};

// A frame in memory of its own, aligned to and advised for the kernel's transparent huge pages: the first
// write to fresh memory costs a page fault a page, and 4 KiB pages made the first copy of a recording (2,025
// faults at 1920x1080) take 25 to 50 ms more in a virtual machine, huge pages about 1 ms. Null without
// memory.
QImage makeFrame(QSize size)
{
    constexpr size_t huge = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (bytes == 0)
        return {};
    const size_t length = (bytes + huge - 1) / huge * huge;
    void *raw = mmap(nullptr, length + huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return {};
    // Only the aligned part stays mapped.
    const uintptr_t start = (uintptr_t(raw) + huge - 1) & ~uintptr_t(huge - 1);
    const size_t head = start - uintptr_t(raw);
    if (head > 0)
        munmap(raw, head);
    munmap(reinterpret_cast<void *>(start + length), huge - head);
    auto *memory = new FrameMemory{reinterpret_cast<void *>(start), length};
    // Advice only: without huge pages the frame works the same.
    madvise(memory->address, length, MADV_HUGEPAGE);
    QImage frame(
        static_cast<uchar *>(memory->address), size.width(), size.height(), bytesPerLine,
        QImage::Format_RGB32,
        [](void *info) {
            auto *unmapped = static_cast<FrameMemory *>(info);
            munmap(unmapped->address, unmapped->length);
            delete unmapped;
        },
        memory);
    if (frame.isNull()) {
        munmap(memory->address, length);
        delete memory;
    }
    return frame;
}

// Frames of the pool; the first touched of them have their memory paged in, so that the first copy takes no
// fault at all. Empty without memory.
QList<QImage> makePool(QSize frameSize, int touched)
{
    QList<QImage> pool;
    for (int i = 0; i < PipeWireFrameStream::poolSize; ++i) {
        QImage frame = makeFrame(frameSize);
        if (frame.isNull())
            return {};
        if (i < touched)
            frame.fill(0);
        pool.append(std::move(frame));
    }
    return pool;
}

} // namespace

struct PipeWireFrameStream::Hooks
{
    spa_hook core;
    spa_hook stream;
    pw_core_events coreEvents{};
    pw_stream_events streamEvents{};
};

PipeWireFrameStream::PipeWireFrameStream(QRect regionPixels, QSize displayPixels, Options options)
    : PipeWireFrameStream(-1, 0, regionPixels, displayPixels, std::move(options))
{
}

PipeWireFrameStream::PipeWireFrameStream(int fd, quint32 node, QRect regionPixels, QSize displayPixels,
                                         Options options)
    : m_fd(fd), m_node(node), m_region(regionPixels), m_displayPixels(displayPixels),
      m_options(std::move(options))
{
}

void PipeWireFrameStream::setRemote(int fd, quint32 node)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    m_node = node;
}

void PipeWireFrameStream::warmUp()
{
    if (m_warmUpStarted)
        return;
    m_warmUpStarted = true;
    m_warmingUp = std::thread([this] { warmUpOffThread(); });
}

void PipeWireFrameStream::warmUpOffThread()
{
    initPipeWire();
    pw_thread_loop *loop = pw_thread_loop_new("quillo-screencast", nullptr);
    // The loop runs no thread yet: nothing else touches it until it is handed over.
    // Each buffer is read once a frame and given back: locking it in memory gains nothing, and made PipeWire
    // fault in and pin the desktop's buffers (8 MB each at 1920x1080) while the stream negotiated, delaying
    // its start by 10 to 20 ms.
    pw_context *context = loop ? pw_context_new(pw_thread_loop_get_loop(loop),
                                                pw_properties_new("mem.allow-mlock", "false", nullptr), 0)
                               : nullptr;
    if (loop && (!context || pw_thread_loop_start(loop) < 0)) {
        if (context)
            pw_context_destroy(context);
        context = nullptr;
        pw_thread_loop_destroy(loop);
        loop = nullptr;
    }
    {
        const std::lock_guard lock(m_warmMutex);
        m_loop = loop;
        m_context = context;
        m_loopMade = true;
    }
    m_warmChanged.notify_all();
    if (!loop)
        return;
    // The desktop's buffers normally have the display's size: the frame for the first buffer is paged in
    // here, while the portal answers.
    const std::optional<QRect> crop = ScreenCastCrop::region(m_region, m_displayPixels, m_displayPixels);
    if (!crop)
        return;
    QList<QImage> pool = makePool(crop->size(), 1);
    const std::lock_guard lock(m_warmMutex);
    m_warmPool = std::move(pool);
}

void PipeWireFrameStream::waitForLoop()
{
    std::unique_lock lock(m_warmMutex);
    m_warmChanged.wait(lock, [this] { return m_loopMade; });
}

void PipeWireFrameStream::finishWarmUp()
{
    if (m_warmingUp.joinable())
        m_warmingUp.join();
}

void PipeWireFrameStream::adoptWarmPool(QSize frameSize)
{
    QList<QImage> warm;
    {
        const std::lock_guard lock(m_warmMutex);
        warm.swap(m_warmPool);
    }
    if (!warm.isEmpty() && warm.front().size() == frameSize)
        m_pool = std::move(warm);
}

PipeWireFrameStream::~PipeWireFrameStream()
{
    stop();
    if (m_fd >= 0)
        ::close(m_fd);
}

std::chrono::nanoseconds PipeWireFrameStream::frameTime(std::optional<qint64> pts,
                                                        std::chrono::nanoseconds arrival)
{
    if (!pts || *pts <= 0)
        return arrival;
    const std::chrono::nanoseconds stamp(*pts);
    const auto distance = stamp > arrival ? stamp - arrival : arrival - stamp;
    return distance < std::chrono::minutes(1) ? stamp : arrival;
}

QString PipeWireFrameStream::start(Sink sink)
{
    if (m_started)
        return tr("The stream is already running.");
    if (!m_core) {
        if (const QString problem = connectToNode(); !problem.isEmpty())
            return problem;
    }
    pw_thread_loop_lock(m_loop);
    // A failure while the stream waited for its start had no one to tell yet.
    const QString failure = m_failed.load() ? m_failure : QString();
    if (failure.isEmpty()) {
        m_sink = std::move(sink);
        m_startedAt = monotonicNow();
        m_started = true;
        // A buffer that came before the start waits in the stream's queue (a still screen sends no other).
        pw_loop_invoke(
            pw_thread_loop_get_loop(m_loop),
            [](spa_loop *, bool, uint32_t, const void *, size_t, void *data) {
                static_cast<PipeWireFrameStream *>(data)->onProcess();
                return 0;
            },
            0, nullptr, 0, false, this);
    }
    pw_thread_loop_unlock(m_loop);
    if (!failure.isEmpty())
        stop();
    return failure;
}

QString PipeWireFrameStream::connectToNode()
{
    if (m_core)
        return {};
    if (m_fd < 0)
        return tr("The desktop gave no screen stream.");
    if (m_region.isEmpty())
        return tr("The region to record is empty.");
    m_hooks = std::make_unique<Hooks>();
    m_hooks->coreEvents.version = PW_VERSION_CORE_EVENTS;
    m_hooks->coreEvents.error = [](void *data, uint32_t id, int, int res, const char *message) {
        if (id == PW_ID_CORE)
            static_cast<PipeWireFrameStream *>(data)->fail(
                res == -EPIPE ? tr("The screen stream ended.")
                              : tr("The screen stream failed: %1").arg(QString::fromUtf8(message)));
    };
    m_hooks->streamEvents.version = PW_VERSION_STREAM_EVENTS;
    m_hooks->streamEvents.state_changed = [](void *data, pw_stream_state old, pw_stream_state state,
                                             const char *error) {
        static_cast<PipeWireFrameStream *>(data)->onState(old, state, error);
    };
    m_hooks->streamEvents.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
        if (id == SPA_PARAM_Format && param)
            static_cast<PipeWireFrameStream *>(data)->onFormat(param);
    };
    m_hooks->streamEvents.process = [](void *data) { static_cast<PipeWireFrameStream *>(data)->onProcess(); };

    warmUp();
    waitForLoop();
    if (!m_loop)
        return tr("Could not start the screen stream.");
    pw_thread_loop_lock(m_loop);
    // The core owns the descriptor from here on, also when connecting fails.
    m_core = pw_context_connect_fd(m_context, std::exchange(m_fd, -1), nullptr, 0);
    QString problem;
    if (!m_core) {
        problem = tr("Could not connect to the screen stream.");
    } else {
        pw_core_add_listener(m_core, &m_hooks->core, &m_hooks->coreEvents, this);
        m_stream = pw_stream_new(m_core, "Quillo recording",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                                   "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    }
    if (m_stream) {
        pw_stream_add_listener(m_stream, &m_hooks->stream, &m_hooks->streamEvents, this);
        uint8_t storage[1024];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
        const int fps = std::max(1, m_options.fps);
        const spa_rectangle size =
            SPA_RECTANGLE(uint32_t(m_displayPixels.width()), uint32_t(m_displayPixels.height()));
        const spa_rectangle smallest = SPA_RECTANGLE(1, 1);
        const spa_rectangle largest = SPA_RECTANGLE(16384, 16384);
        const spa_fraction rate = SPA_FRACTION(uint32_t(fps), 1);
        const spa_fraction variable = SPA_FRACTION(0, 1);
        const spa_fraction slowest = SPA_FRACTION(1, 1);
        // Without modifiers: memory buffers only.
        const spa_pod *format = static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
            SPA_FORMAT_VIDEO_format,
            SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
                                   SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
            SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &smallest, &largest),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&variable, &variable, &rate),
            SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate)));
        const spa_pod *params[] = {format};
        if (pw_stream_connect(m_stream, PW_DIRECTION_INPUT, m_node,
                              pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                              PW_STREAM_FLAG_DONT_RECONNECT),
                              params, 1) < 0)
            problem = tr("Could not connect to the screen stream.");
    } else if (problem.isEmpty()) {
        problem = tr("Could not connect to the screen stream.");
    }
    pw_thread_loop_unlock(m_loop);
    if (!problem.isEmpty())
        stop();
    return problem;
}

void PipeWireFrameStream::stop()
{
    m_stopping = true;
    finishWarmUp();
    m_warmUpStarted = false;
    m_loopMade = false;
    m_warmPool.clear();
    if (!m_loop)
        return;
    pw_thread_loop_lock(m_loop);
    if (m_stream) {
        pw_stream_disconnect(m_stream);
        pw_stream_destroy(m_stream);
        m_stream = nullptr;
    }
    if (m_core) {
        pw_core_disconnect(m_core);
        m_core = nullptr;
    }
    pw_thread_loop_unlock(m_loop);
    pw_thread_loop_stop(m_loop);
    if (m_context)
        pw_context_destroy(m_context);
    m_context = nullptr;
    pw_thread_loop_destroy(m_loop);
    m_loop = nullptr;
    m_pool.clear();
}

void PipeWireFrameStream::fail(const QString &message)
{
    if (m_stopping.load() || m_failed.load())
        return;
    m_failure = message;
    m_failed = true;
    // Before the start, start() answers with it.
    if (m_started)
        emit failed(message);
}

void PipeWireFrameStream::onState(int old, int state, const char *error)
{
    if (state == PW_STREAM_STATE_STREAMING) {
        if (!m_streaming)
            m_streamingSinceNs = monotonicNow().count();
        m_streaming = true;
        return;
    }
    if (state == PW_STREAM_STATE_ERROR) {
        fail(tr("The screen stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
        return;
    }
    // The node went away (the desktop stopped sharing): no error, just unconnected.
    if (state == PW_STREAM_STATE_UNCONNECTED && (m_streaming || old != PW_STREAM_STATE_UNCONNECTED))
        fail(tr("The screen stream ended."));
}

void PipeWireFrameStream::onFormat(const spa_pod *param)
{
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    spa_video_info_raw info{};
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
        fail(tr("The screen stream has no picture format Quillo reads."));
        return;
    }
    const std::optional<ScreenCastCrop::Order> order = orderOf(info.format);
    const QSize size(int(info.size.width), int(info.size.height));
    if (!order) {
        fail(tr("The screen stream has no picture format Quillo reads."));
        return;
    }
    if (m_bufferSize && *m_bufferSize != size) {
        fail(tr("The screen changed its size."));
        return;
    }
    const std::optional<QRect> crop = ScreenCastCrop::region(m_region, m_displayPixels, size);
    if (!crop) {
        fail(tr("The screen stream does not match the display."));
        return;
    }
    m_bufferSize = size;
    m_order = *order;
    // The warm-up's frames fit unless the buffers are not the display's size.
    if (m_delivered.load() == 0)
        adoptWarmPool(crop->size());
    if (m_pool.isEmpty() || m_pool.front().size() != crop->size()) {
        m_pool = makePool(crop->size(), 0);
        if (m_pool.isEmpty()) {
            fail(tr("Not enough memory to record the screen."));
            return;
        }
    }
    m_crop = crop;
    uint8_t storage[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod *params[] = {
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
    };
    pw_stream_update_params(m_stream, params, 2);
}

QImage *PipeWireFrameStream::freeFrame()
{
    for (QImage &frame : m_pool) {
        if (frame.isDetached())
            return &frame;
    }
    return nullptr;
}

void PipeWireFrameStream::onProcess()
{
    // Before the start, buffers wait in the stream's queue; start() comes back for the newest.
    if (!m_started || !m_stream)
        return;
    const auto entered = monotonicNow();
    // Only the newest buffer is worth a copy; older ones go back at once.
    pw_buffer *newest = nullptr;
    while (pw_buffer *next = pw_stream_dequeue_buffer(m_stream)) {
        if (newest)
            pw_stream_queue_buffer(m_stream, newest);
        newest = next;
    }
    if (!newest)
        return;
    const auto arrival = monotonicNow();
    const spa_buffer *buffer = newest->buffer;
    const spa_data &data = buffer->datas[0];
    const auto *header = static_cast<const spa_meta_header *>(
        spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
    const bool usable = !m_stopping.load() && !m_failed.load() && m_crop && data.data && data.chunk &&
                        data.chunk->size > 0 && !(data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) &&
                        !(header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED));
    if (!usable) {
        pw_stream_queue_buffer(m_stream, newest);
        return;
    }
    // The warm-up's frames may have become ready after the format came.
    if (m_delivered.load() == 0)
        adoptWarmPool(m_crop->size());
    QImage *frame = freeFrame();
    if (!frame) {
        ++m_dropped;
        pw_stream_queue_buffer(m_stream, newest);
        return;
    }
    const int stride = data.chunk->stride > 0 ? data.chunk->stride : m_bufferSize->width() * 4;
    const qint64 needed = qint64(m_crop->bottom()) * stride + qint64(m_crop->right() + 1) * 4;
    if (qint64(data.chunk->offset) + needed > qint64(data.maxsize)) {
        pw_stream_queue_buffer(m_stream, newest);
        return;
    }
    ScreenCastCrop::copy(static_cast<const uchar *>(data.data) + data.chunk->offset, stride, *m_crop, m_order,
                         *frame);
    // A buffer that waited for the start is stamped with it, no frame being older, and says so.
    const auto taken = frameTime(header ? std::optional<qint64>(header->pts) : std::nullopt, arrival);
    const auto stamp = std::max(taken, m_startedAt);
    pw_stream_queue_buffer(m_stream, newest);
    ++m_delivered;
    m_handlingNs += (monotonicNow() - entered).count();
    m_sink(StreamFrame{*frame, stamp, taken < m_startedAt});
}

} // namespace quillo
