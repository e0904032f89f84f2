// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "media/MovieSettings.h"

#include <QString>

#include <memory>

struct AVFormatContext;
struct AVPacket;

namespace quillo {

// The movie file: fragmented MP4 or QuickTime, cut into fragments of at most a second and flushed as each is
// complete, so that a writer killed mid-recording leaves a file that plays up to its last fragment. A clean
// finish appends the fragment index; nothing written before is rewritten.
class MovieMuxer
{
public:
    static Result<std::unique_ptr<MovieMuxer>> create(const QString &path,
                                                      MovieSettings::Container container);
    ~MovieMuxer();
    MovieMuxer(const MovieMuxer &) = delete;
    MovieMuxer &operator=(const MovieMuxer &) = delete;

    // Streams are added by the track encoders before start.
    AVFormatContext *context() const { return m_context; }
    Result<void> start();
    // Interleaves and writes one packet (timestamps in its stream's time base); takes the packet's data.
    Result<void> write(AVPacket *packet);
    // Writes the index and closes the file.
    Result<void> finish();
    // Closes the file as it is, without an index (after a failure).
    void abandon();

private:
    explicit MovieMuxer(AVFormatContext *context) : m_context(context) {}
    void close();

    AVFormatContext *m_context = nullptr;
    bool m_started = false;
};

} // namespace quillo
