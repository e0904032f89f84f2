// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "core/Logging.h"

#include "platform/PeerCredentials.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace quillo {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int replyTimeoutMs = 5000;
constexpr int startRaceTimeoutMs = 5000;
constexpr qsizetype maxMessageSize = 1024 * 1024;
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    stop();
}

QString SingleInstance::socketPath() const
{
    return m_folder + QStringLiteral("/instance.socket");
}

QByteArray SingleInstance::encode(const QStringList &files)
{
    QJsonObject message;
    message.insert(QStringLiteral("open"), QJsonArray::fromStringList(files));
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> SingleInstance::decode(const QByteArray &message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue open = document.object().value(u"open");
    if (!open.isArray())
        return std::nullopt;
    QStringList files;
    for (const QJsonValue &value : open.toArray()) {
        // Only absolute paths: the sender's working folder is not ours, so a relative one names another file.
        if (!value.isString() || !value.toString().startsWith(u'/'))
            return std::nullopt;
        files << value.toString();
    }
    return files;
}

SingleInstance::Role SingleInstance::start(const QStringList &files)
{
    QDeadlineTimer deadline(startRaceTimeoutMs);
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/instance.lock"));
    // Held for the whole run, so never stale by age; one whose process has gone is taken over.
    m_lock->setStaleLockTime(0);
    while (!deadline.hasExpired()) {
        if (handOver(files))
            return Role::handedOver;
        if (m_lock->tryLock(100)) {
            // Without the socket (a path too long for one, say) this instance still runs; later starts then
            // cannot reach it and wait for the lock, so they give up instead of running twice.
            listen();
            return Role::primary;
        }
        // Another instance holds the lock but does not answer yet: it is still starting.
        QThread::msleep(100);
    }
    qCWarning(lcShell, "Quillo: another instance holds the lock but does not answer");
    return Role::failed;
}

bool SingleInstance::handOver(const QStringList &files)
{
    if (!QFile::exists(socketPath()))
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(encode(files));
    if (!socket.waitForBytesWritten(replyTimeoutMs))
        return false;
    QByteArray reply;
    QDeadlineTimer deadline(replyTimeoutMs);
    while (!reply.endsWith('\n') && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply == acknowledgement;
}

bool SingleInstance::listen()
{
    // The lock is ours: whatever socket file is there was left by an instance that has gone.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCWarning(lcShell).noquote() << QStringLiteral("Quillo: cannot listen for other instances: ") +
                                            m_server->errorString();
        return false;
    }
    QFile::setPermissions(socketPath(), QFile::ReadOwner | QFile::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::stop()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock)
        m_lock->unlock();
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerCredentials::peerIsCurrentUser(int(socket->socketDescriptor()))) {
            qCWarning(lcShell, "Quillo: refused a hand-over from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(replyTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessageSize)
            socket->abort();
        return;
    }
    const std::optional<QStringList> files = decode(socket->readLine(maxMessageSize + 1));
    if (!files) {
        socket->abort();
        return;
    }
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    emit activated(*files);
}

} // namespace quillo
