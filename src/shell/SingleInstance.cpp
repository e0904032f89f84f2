// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SingleInstance.h"
#include "core/Logging.h"

#include "base/HandOverClient.h"
#include "base/HandOverMessage.h"
#include "base/PeerCredentials.h"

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

constexpr int startRaceTimeoutMs = 5000;
constexpr int replyTimeoutMs = HandOverMessage::replyTimeoutMs;
constexpr qsizetype maxMessageSize = HandOverMessage::maxMessageSize;
constexpr qsizetype maxRefusalSize = HandOverMessage::maxRefusalSize;
const QByteArray acknowledgement = QByteArray::fromStdString(std::string(HandOverMessage::acknowledgement));
const QByteArray refusalPrefix = QByteArray::fromStdString(std::string(HandOverMessage::refusalPrefix));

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
    return m_folder + QLatin1Char('/') + QString::fromStdString(std::string(HandOverMessage::socketName));
}

QByteArray SingleInstance::encode(const QStringList &files)
{
    std::vector<std::string> paths;
    paths.reserve(std::size_t(files.size()));
    for (const QString &file : files)
        paths.push_back(file.toStdString());
    return QByteArray::fromStdString(HandOverMessage::files(paths));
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

QByteArray SingleInstance::encodeCommand(const RemoteCommand &command)
{
    return QByteArray::fromStdString(
        HandOverMessage::command(command.word.toStdString(), command.token.toStdString()));
}

std::optional<RemoteCommand> SingleInstance::decodeCommand(const QByteArray &message)
{
    const QJsonDocument document = QJsonDocument::fromJson(message.trimmed());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != u"capture" && it.key() != u"token")
            return std::nullopt;
    }
    const QJsonValue word = object.value(u"capture");
    if (!word.isString() || !RemoteCommand::shortcutOf(word.toString()))
        return std::nullopt;
    RemoteCommand command{word.toString(), {}};
    const QJsonValue token = object.value(u"token");
    if (token.isUndefined())
        return encodeCommand(command).trimmed() == message.trimmed() ? std::optional(command) : std::nullopt;
    if (!token.isString())
        return std::nullopt;
    const QString text = token.toString();
    command.token = text.toLatin1();
    // toLatin1 turns what it cannot write into '?': the comparison catches that.
    if (!RemoteCommand::acceptableToken(command.token) || QString::fromLatin1(command.token) != text)
        return std::nullopt;
    // Only the form a start writes: a doubled key, which the JSON reader would quietly resolve, is refused.
    if (encodeCommand(command).trimmed() != message.trimmed())
        return std::nullopt;
    return command;
}

SingleInstance::Role SingleInstance::start(const QStringList &files)
{
    const Role role = claim(encode(files));
    if (role == Role::primary)
        listen();
    return role;
}

SingleInstance::Role SingleInstance::startCommand(const RemoteCommand &command)
{
    const Role role = claim(encodeCommand(command));
    if (role == Role::primary)
        listen();
    return role;
}

SingleInstance::Role SingleInstance::claim(const QByteArray &message)
{
    QDeadlineTimer deadline(startRaceTimeoutMs);
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/instance.lock"));
    // Held for the whole run, so never stale by age; one whose process has gone is taken over.
    m_lock->setStaleLockTime(0);
    while (!deadline.hasExpired()) {
        if (handOver(message))
            return Role::handedOver;
        // Without the socket (a path too long for one, say) the primary still runs; later starts then cannot
        // reach it and wait for the lock, so they give up instead of running twice.
        if (m_lock->tryLock(100))
            return Role::primary;
        // Another instance holds the lock but does not answer yet: it is still starting.
        QThread::msleep(100);
    }
    qCWarning(lcShell, "Quillo: another instance holds the lock but does not answer");
    return Role::failed;
}

bool SingleInstance::handOver(const QByteArray &message)
{
    const std::optional<std::string> answer =
        HandOverClient::send(QFile::encodeName(m_folder).toStdString(), message.toStdString());
    if (!answer)
        return false;
    m_refusal = QString::fromStdString(*answer);
    return true;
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
    const QByteArray message = socket->readLine(maxMessageSize + 1);
    const std::optional<QStringList> files = decode(message);
    const std::optional<RemoteCommand> command = files ? std::nullopt : decodeCommand(message);
    if (!files && !command) {
        qCWarning(lcShell, "Quillo: refused a malformed hand-over");
        socket->abort();
        return;
    }
    const QString refusal = command && m_check ? m_check(*command) : QString();
    if (!refusal.isEmpty()) {
        QString line = refusal.simplified();
        line.truncate(maxRefusalSize / 4 - refusalPrefix.size());
        socket->write(refusalPrefix + line.toUtf8() + '\n');
    } else {
        socket->write(acknowledgement);
    }
    socket->flush();
    socket->disconnectFromServer();
    if (!refusal.isEmpty())
        return;
    if (files)
        emit activated(*files);
    else
        emit commandReceived(*command);
}

} // namespace quillo

// Its own meta-object code, not in the library's shared moc unit: the launcher links this object alone.
#include "moc_SingleInstance.cpp"
