// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PipeWireTestSource.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillo {

struct PipeWireTestSource::Hooks
{
    spa_hook stream;
    pw_stream_events events{};
};

PipeWireTestSource::PipeWireTestSource(QSize size, int fps, uint64_t frames)
    : m_size(size), m_fps(fps), m_frames(frames)
{
}

PipeWireTestSource::~PipeWireTestSource()
{
    if (!m_loop)
        return;
    pw_thread_loop_lock(m_loop);
    if (m_timer)
        pw_loop_destroy_source(pw_thread_loop_get_loop(m_loop), m_timer);
    if (m_stream)
        pw_stream_destroy(m_stream);
    if (m_core)
        pw_core_disconnect(m_core);
    pw_thread_loop_unlock(m_loop);
    pw_thread_loop_stop(m_loop);
    if (m_context)
        pw_context_destroy(m_context);
    pw_thread_loop_destroy(m_loop);
}

QString PipeWireTestSource::start()
{
    pw_init(nullptr, nullptr);
    m_hooks = std::make_unique<Hooks>();
    m_hooks->events.version = PW_VERSION_STREAM_EVENTS;
    m_hooks->events.state_changed = [](void *data, pw_stream_state, pw_stream_state state, const char *) {
        static_cast<PipeWireTestSource *>(data)->onState(state);
    };
    m_hooks->events.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
        if (id == SPA_PARAM_Format && param)
            static_cast<PipeWireTestSource *>(data)->onFormat(param);
    };
    m_hooks->events.process = [](void *data) { static_cast<PipeWireTestSource *>(data)->onProcess(); };

    m_loop = pw_thread_loop_new("bench-source", nullptr);
    m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
    if (!m_context || pw_thread_loop_start(m_loop) < 0)
        return QStringLiteral("no PipeWire thread");
    pw_thread_loop_lock(m_loop);
    m_core = pw_context_connect(m_context, nullptr, 0);
    if (!m_core) {
        pw_thread_loop_unlock(m_loop);
        return QStringLiteral("no PipeWire daemon in this session");
    }
    m_timer = pw_loop_add_timer(
        pw_thread_loop_get_loop(m_loop),
        [](void *data, uint64_t) {
            auto *self = static_cast<PipeWireTestSource *>(data);
            pw_stream_trigger_process(self->m_stream);
        },
        this);
    m_stream = pw_stream_new(m_core, "quillo bench source",
                             pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Source",
                                               PW_KEY_MEDIA_CLASS, "Video/Source", nullptr));
    pw_stream_add_listener(m_stream, &m_hooks->stream, &m_hooks->events, this);
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_rectangle size = SPA_RECTANGLE(uint32_t(m_size.width()), uint32_t(m_size.height()));
    const spa_fraction variable = SPA_FRACTION(0, 1);
    const spa_fraction rate = SPA_FRACTION(uint32_t(m_fps), 1);
    const spa_fraction slowest = SPA_FRACTION(1, 1);
    // As a desktop's screencast offers itself: one size, a variable rate up to fps.
    const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size,
        SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variable),
        SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &slowest, &rate)))};
    const int connected =
        pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(m_loop);
    return connected < 0 ? QStringLiteral("the source could not connect") : QString();
}

void PipeWireTestSource::onState(int state)
{
    if (state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING)
        m_node = pw_stream_get_node_id(m_stream);
    timespec first{0, 1};
    timespec interval{0, long(1000000000 / m_fps)};
    const bool streaming = state == PW_STREAM_STATE_STREAMING;
    pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_timer, streaming ? &first : nullptr,
                         streaming ? &interval : nullptr, false);
}

void PipeWireTestSource::onFormat(const spa_pod *)
{
    m_stride = m_size.width() * 4;
    uint8_t storage[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof(storage));
    const spa_pod *params[] = {
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(m_stride * m_size.height()), SPA_PARAM_BUFFERS_stride,
            SPA_POD_Int(m_stride), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr)))),
        static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
            SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
    };
    pw_stream_update_params(m_stream, params, 2);
}

void PipeWireTestSource::onProcess()
{
    if (m_frames > 0 && m_sent.load() >= m_frames)
        return;
    pw_buffer *buffer = pw_stream_dequeue_buffer(m_stream);
    if (!buffer) {
        ++m_starved;
        return;
    }
    spa_data &data = buffer->buffer->datas[0];
    if (!data.data || m_stride == 0) {
        pw_stream_queue_buffer(m_stream, buffer);
        return;
    }
    // A band of 64 rows moves down the picture: each frame differs, as a busy screen does, while the source
    // writes little of it (a compositor's damage).
    const int band = std::max(1, std::min(64, m_size.height() / 4));
    const int top = int((m_sequence * 16) % uint64_t(m_size.height() - band));
    std::memset(static_cast<uint8_t *>(data.data) + size_t(top) * size_t(m_stride), int(m_sequence & 0xff),
                size_t(band) * size_t(m_stride));
    if (auto *header = static_cast<spa_meta_header *>(
            spa_buffer_find_meta_data(buffer->buffer, SPA_META_Header, sizeof(spa_meta_header)))) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        header->pts = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
        header->flags = 0;
        header->seq = m_sequence;
        header->dts_offset = 0;
    }
    ++m_sequence;
    data.chunk->offset = 0;
    data.chunk->size = uint32_t(m_stride * m_size.height());
    data.chunk->stride = m_stride;
    data.chunk->flags = 0;
    pw_stream_queue_buffer(m_stream, buffer);
    ++m_sent;
}

int connectToPipeWire()
{
    QString folder = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString name = qEnvironmentVariable("PIPEWIRE_REMOTE");
    if (name.isEmpty())
        name = QStringLiteral("pipewire-0");
    const QByteArray path =
        (name.startsWith(QLatin1Char('/')) ? name : folder + QLatin1Char('/') + name).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (folder.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace quillo
