// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Entries that code must neither wait on nor read without end, made at a path for a table of cases: a FIFO
// (a reader's open blocks until a writer comes), a link to /dev/zero (reads never end), a file over a size
// bound, and nothing at all.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quillo::test {

class HostileFile
{
public:
    enum class Kind { fifo, linkToZero, oversize, missing };
    static constexpr Kind all[] = {Kind::fifo, Kind::linkToZero, Kind::oversize, Kind::missing};

    static const char *name(Kind kind)
    {
        switch (kind) {
        case Kind::fifo:
            return "a FIFO";
        case Kind::linkToZero:
            return "a link to /dev/zero";
        case Kind::oversize:
            return "a file over the size bound";
        case Kind::missing:
            return "a missing file";
        }
        return "";
    }

    // oversize: content, then spaces up to bytes (so a JSON object still parses).
    HostileFile(Kind kind, const QString &path, const QByteArray &content = "{}", qint64 bytes = 2 << 20)
        : m_kind(kind), m_path(path)
    {
        const QByteArray encoded = QFile::encodeName(path);
        switch (kind) {
        case Kind::fifo:
            EXPECT_EQ(::mkfifo(encoded.constData(), 0600), 0);
            m_bound = std::thread([this] { releaseAfterBound(); });
            break;
        case Kind::linkToZero:
            EXPECT_EQ(::symlink("/dev/zero", encoded.constData()), 0);
            break;
        case Kind::oversize: {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content + QByteArray(std::max<qint64>(0, bytes - content.size()), ' '));
            break;
        }
        case Kind::missing:
            break;
        }
    }

    ~HostileFile()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_bound.joinable())
            m_bound.join();
    }

    HostileFile(const HostileFile &) = delete;
    HostileFile &operator=(const HostileFile &) = delete;

    Kind kind() const { return m_kind; }
    // True when the code under test opened the FIFO and waited on it until the test's bound let it go: a
    // failure, bounded instead of a hang.
    bool waitedOn() const { return m_waitedOn; }

    // How long a reader may wait on the FIFO before the bound lets it go; never a pause of the test itself.
    static constexpr std::chrono::seconds bound{10};

private:
    // A writer's non-blocking open succeeds only while a reader has the FIFO open, its open blocked or not;
    // closed at once, it lets that reader go with an end of file.
    void releaseAfterBound()
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, bound, [this] { return m_done; }))
            return;
        const QByteArray encoded = QFile::encodeName(m_path);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; })) {
            const int writer = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_waitedOn = true;
                ::close(writer);
            }
        }
    }

    Kind m_kind;
    QString m_path;
    std::thread m_bound;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic_bool m_waitedOn = false;
};

} // namespace quillo::test
