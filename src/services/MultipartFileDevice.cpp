// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/MultipartFileDevice.h"

#include <algorithm>
#include <cstring>

namespace quillo {

MultipartFileDevice::MultipartFileDevice(QByteArray prefix, const QString &path, QByteArray suffix,
                                         QObject *parent)
    : QIODevice(parent), m_prefix(std::move(prefix)), m_file(path), m_suffix(std::move(suffix))
{
}

bool MultipartFileDevice::open(OpenMode mode)
{
    if ((mode & ~(ReadOnly | Unbuffered)) != 0) {
        setErrorString(tr("Only reading is supported."));
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        setErrorString(m_file.errorString());
        return false;
    }
    m_fileSize = m_file.size();
    return QIODevice::open(mode);
}

void MultipartFileDevice::close()
{
    QIODevice::close();
    m_file.close();
}

qint64 MultipartFileDevice::size() const
{
    return m_prefix.size() + m_fileSize + m_suffix.size();
}

bool MultipartFileDevice::seek(qint64 position)
{
    if (position < 0 || position > size())
        return false;
    return QIODevice::seek(position);
}

qint64 MultipartFileDevice::readData(char *data, qint64 maxSize)
{
    qint64 position = pos();
    qint64 done = 0;
    const auto copyFrom = [&](const QByteArray &part, qint64 start) {
        const qint64 offset = position - start;
        if (offset < 0 || offset >= part.size() || done >= maxSize)
            return;
        const qint64 count = std::min(part.size() - offset, maxSize - done);
        std::memcpy(data + done, part.constData() + offset, size_t(count));
        done += count;
        position += count;
    };
    copyFrom(m_prefix, 0);
    const qint64 fileStart = m_prefix.size();
    if (done < maxSize && position >= fileStart && position < fileStart + m_fileSize) {
        if (!m_file.seek(position - fileStart))
            return done > 0 ? done : -1;
        const qint64 wanted = std::min(maxSize - done, fileStart + m_fileSize - position);
        const qint64 read = m_file.read(data + done, wanted);
        if (read < 0)
            return done > 0 ? done : -1;
        // A file that shrank since open() would shift the suffix; stop rather than send a wrong body.
        if (read < wanted) {
            setErrorString(tr("The file changed while it was being sent."));
            return done + read > 0 ? done + read : -1;
        }
        done += read;
        position += read;
    }
    copyFrom(m_suffix, fileStart + m_fileSize);
    return done;
}

qint64 MultipartFileDevice::writeData(const char *, qint64)
{
    return -1;
}

} // namespace quillo
