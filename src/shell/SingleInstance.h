// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/RemoteCommand.h"

#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace quillo {

// One running instance per user. The first instance listens on a local socket in the user's private runtime
// folder (0700, socket 0600) and accepts only peers of the same user; a later start hands its files (absolute
// paths, possibly none) or one command (`quillo --capture area`) to it and exits. A lock file next to the
// socket decides who is first when two start at once, and lets a new first instance replace the socket a
// crashed one left behind.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role { primary, handedOver, failed };

    // folder: the private runtime folder (already prepared with mode 0700).
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands files to a running instance (Role::handedOver) or becomes the running instance (Role::primary).
    // failed: neither worked (the reason is logged).
    Role start(const QStringList &files);
    // The same for a command.
    Role startCommand(const RemoteCommand &command);
    // Hands message over or takes the lock, without listening yet: it needs no application object, so a
    // start that only hands over never opens the display. A primary then calls listen().
    Role claim(const QByteArray &message);
    // One attempt to hand message to a running instance, without the lock or an application object, through
    // the launcher's own client (base/HandOverClient): true when it answered (refusal() then says whether it
    // took the request).
    bool handOver(const QByteArray &message);
    // Accepts hand-overs from later starts (needs the application object).
    bool listen();
    // Stops accepting hand-overs (at quit).
    void stop();

    QString socketPath() const;

    // Asked before a handed-over command is acknowledged: why it cannot run here (empty: it can). The later
    // start then prints the reason and ends with a failure instead of the command being dropped quietly.
    void setCommandCheck(std::function<QString(const RemoteCommand &)> check) { m_check = std::move(check); }
    // After a hand-over: the running instance's reason for refusing the command; empty when it took it.
    QString refusal() const { return m_refusal; }

    // The message a later start sends, and its reading (none for anything malformed, or a path that is not
    // absolute).
    static QByteArray encode(const QStringList &files);
    static std::optional<QStringList> decode(const QByteArray &message);
    // {"capture":WORD,"token":TOKEN}; decodeCommand accepts nothing else: a word outside the table, another
    // key, or a token that is not short and printable makes the whole message malformed.
    static QByteArray encodeCommand(const RemoteCommand &command);
    static std::optional<RemoteCommand> decodeCommand(const QByteArray &message);

signals:
    // A later start handed over these files (possibly none: it was started without files).
    void activated(const QStringList &files);
    // A later start asked for a shortcut's action.
    void commandReceived(const quillo::RemoteCommand &command);

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<QString(const RemoteCommand &)> m_check;
    QString m_refusal;
};

} // namespace quillo
