// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace quillo {

// The desktop portal's answers (org.freedesktop.portal.Request's Response) to this process's requests on one
// connection, from a single subscription kept while the application runs, each handed to whoever waits for
// its request's path. Subscribing for each request cost a blocking hop to the connection's thread, and the
// first one a look-up of the portal's owner on the bus: 1 to 3 ms a step of a handshake under load. Only the
// portal's owner is heard.
class PortalResponses : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    using Handler = std::function<void(uint response, const QVariantMap &results)>;

    // The one of this connection, subscribed on first use; call on the main thread.
    static PortalResponses &of(const QDBusConnection &bus);

    // The Response to the request at path goes to handler, once, unless the receiver is gone by then.
    // Replaces what waited for that path.
    void expect(const QString &path, QObject *receiver, Handler handler);
    void forget(const QString &path);

private slots:
    void onResponse(uint response, const QVariantMap &results);

private:
    explicit PortalResponses(QDBusConnection bus);
    void subscribe();

    struct Waiting
    {
        QPointer<QObject> receiver;
        Handler handler;
    };

    QDBusConnection m_bus;
    bool m_subscribed = false;
    QHash<QString, Waiting> m_waiting;
};

} // namespace quillo
