// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/SwayActiveOutput.h"

#include "core/Logging.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace quillo {

namespace {

constexpr char magic[] = "i3-ipc";
constexpr qsizetype magicSize = 6;
constexpr quint32 getOutputs = 3;
// Asked on the interface thread: a compositor that does not answer at once is not waited for.
constexpr int answerMs = 250;
// Far above any real list of outputs.
constexpr quint32 largestReply = 1 << 20;

QByteArray message(quint32 type)
{
    QByteArray bytes(magic, magicSize);
    const quint32 header[2] = {0, type}; // payload length, type; the compositor's own byte order
    bytes.append(reinterpret_cast<const char *>(header), sizeof header);
    return bytes;
}

bool readExactly(QLocalSocket &socket, char *into, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(answerMs))
            return false;
        const qint64 read = socket.read(into + done, size - done);
        if (read < 0)
            return false;
        done += read;
    }
    return true;
}

// Ours alone: another user's socket could answer anything.
bool ownSocket(const QString &path)
{
    struct stat info = {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == geteuid();
}

} // namespace

SwayActiveOutput::SwayActiveOutput(QString socketPath) : m_socketPath(std::move(socketPath)) {}

std::optional<QString> SwayActiveOutput::name() const
{
    if (!ownSocket(m_socketPath))
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(answerMs))
        return std::nullopt;
    const QByteArray ask = message(getOutputs);
    if (socket.write(ask) != ask.size() || !socket.waitForBytesWritten(answerMs))
        return std::nullopt;
    char header[magicSize + 8];
    if (!readExactly(socket, header, sizeof header) || std::memcmp(header, magic, magicSize) != 0)
        return std::nullopt;
    quint32 length = 0;
    quint32 type = 0;
    std::memcpy(&length, header + magicSize, 4);
    std::memcpy(&type, header + magicSize + 4, 4);
    if (type != getOutputs || length > largestReply)
        return std::nullopt;
    QByteArray reply(qsizetype(length), Qt::Uninitialized);
    if (!readExactly(socket, reply.data(), length))
        return std::nullopt;
    const std::optional<QString> focused = focusedIn(reply);
    if (!focused)
        qCInfo(lcPlatform).noquote() << "Quillo: sway named no focused output";
    return focused;
}

std::optional<QString> SwayActiveOutput::focusedIn(const QByteArray &outputs)
{
    const QJsonDocument document = QJsonDocument::fromJson(outputs);
    for (const QJsonValue &value : document.array()) {
        const QJsonObject output = value.toObject();
        const QString name = output.value(QStringLiteral("name")).toString();
        if (output.value(QStringLiteral("focused")).toBool() && !name.isEmpty())
            return name;
    }
    return std::nullopt;
}

} // namespace quillo
