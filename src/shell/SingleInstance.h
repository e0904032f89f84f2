// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace quillo {

// One running instance per user. The first instance listens on a local socket in the user's private runtime
// folder (0700, socket 0600) and accepts only peers of the same user; a later start hands its files (absolute
// paths, possibly none) to it and exits. A lock file next to the socket decides who is first when two start
// at once, and lets a new first instance replace the socket a crashed one left behind.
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
    // Stops accepting hand-overs (at quit).
    void stop();

    QString socketPath() const;

    // The message a later start sends, and its reading (none for anything malformed, or a path that is not
    // absolute).
    static QByteArray encode(const QStringList &files);
    static std::optional<QStringList> decode(const QByteArray &message);

signals:
    // A later start handed over these files (possibly none: it was started without files).
    void activated(const QStringList &files);

private:
    bool handOver(const QStringList &files);
    bool listen();
    void accept();
    void read(QLocalSocket *socket);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace quillo
