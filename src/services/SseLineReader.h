// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <utility>

namespace quillo {

// Cuts a byte stream that arrives in chunks into lines ended by LF, CR LF or CR, wherever the chunks
// split it (a CR LF may straddle two chunks). Lines are handed out as bytes; the caller decodes each one
// once it is complete, so a character split between chunks arrives whole. A line longer than
// maxLineBytes stops the reader for good.
class SseLineReader
{
public:
    static constexpr qsizetype maxLineBytes = 1024 * 1024;

    // Hands every complete line of the chunk to onLine (a callable taking QByteArrayView and answering
    // whether to go on); false once a line was too long or onLine said stop.
    template <typename OnLine> bool feed(QByteArrayView chunk, OnLine &&onLine)
    {
        if (m_stopped)
            return false;
        const char *data = chunk.data();
        const qsizetype size = chunk.size();
        qsizetype start = 0;
        if (m_skipLineFeed && size > 0) {
            m_skipLineFeed = false;
            if (data[0] == '\n')
                start = 1;
        }
        for (;;) {
            const qsizetype end = nextBreak(data, start, size);
            if (end == size)
                break;
            if (!deliver(chunk.sliced(start, end - start), onLine))
                return false;
            qsizetype next = end + 1;
            if (data[end] == '\r') {
                if (next < size) {
                    if (data[next] == '\n')
                        ++next;
                } else {
                    m_skipLineFeed = true;
                }
            }
            start = next;
        }
        m_pending.append(chunk.sliced(start));
        return keepPendingBounded();
    }

    // The last line when the stream ended without a line break.
    template <typename OnLine> bool finish(OnLine &&onLine)
    {
        if (m_stopped)
            return false;
        m_skipLineFeed = false;
        if (m_pending.isEmpty())
            return true;
        const QByteArray last = std::exchange(m_pending, {});
        return onLine(QByteArrayView(last));
    }

    // A line was longer than maxLineBytes.
    bool tooLong() const { return m_tooLong; }

private:
    static qsizetype nextBreak(const char *data, qsizetype from, qsizetype size)
    {
        for (qsizetype i = from; i < size; ++i) {
            if (data[i] == '\n' || data[i] == '\r')
                return i;
        }
        return size;
    }

    template <typename OnLine> bool deliver(QByteArrayView piece, OnLine &onLine)
    {
        if (m_pending.isEmpty()) {
            if (piece.size() > maxLineBytes)
                return fail();
            return onLine(piece) || stop();
        }
        m_pending.append(piece);
        if (!keepPendingBounded())
            return false;
        const QByteArray line = std::exchange(m_pending, {});
        return onLine(QByteArrayView(line)) || stop();
    }

    bool keepPendingBounded()
    {
        if (m_pending.size() > maxLineBytes)
            return fail();
        return true;
    }

    bool fail()
    {
        m_tooLong = true;
        m_pending.clear();
        return stop();
    }

    bool stop()
    {
        m_stopped = true;
        return false;
    }

    QByteArray m_pending;
    bool m_skipLineFeed = false;
    bool m_stopped = false;
    bool m_tooLong = false;
};

} // namespace quillo
