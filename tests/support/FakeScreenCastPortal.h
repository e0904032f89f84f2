// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

#include <unistd.h>

namespace quillo::test {

// The (ii) pair and the (ua{sv}) stream entry of the ScreenCast portal's Start answer, marshalled as the bus
// carries them.
struct FakeCastPair
{
    int first = 0;
    int second = 0;
};
struct FakeCastStream
{
    uint node = 0;
    QVariantMap properties;
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakeCastPair &pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakeCastPair &pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}
inline QDBusArgument &operator<<(QDBusArgument &argument, const FakeCastStream &stream)
{
    argument.beginStructure();
    argument << stream.node << stream.properties;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakeCastStream &stream)
{
    argument.beginStructure();
    argument >> stream.node >> stream.properties;
    argument.endStructure();
    return argument;
}

} // namespace quillo::test

Q_DECLARE_METATYPE(quillo::test::FakeCastPair)
Q_DECLARE_METATYPE(quillo::test::FakeCastStream)

namespace quillo::test {

// A portal's session object: it records that the client closed it.
class FakeCastSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    std::atomic<bool> closed{false};

public slots:
    void Close() { closed = true; }
};

// The ScreenCast interface of a desktop portal on its own connection to the test's private session bus and
// on a thread of its own, as a portal is another process. Every request is answered right behind its
// reply, with the Start answer the test set; OpenPipeWireRemote hands out one end of a socket pair.
class FakeScreenCastPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint version READ version)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)

public:
    struct Call
    {
        QString method;
        QVariantMap options;
    };
    struct Stream
    {
        uint node = 0;
        std::optional<QPoint> position;
        std::optional<QSize> size;
    };

    FakeScreenCastPortal()
        : m_name(QStringLiteral("fake-cast-portal-%1").arg(++instances())),
          m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name))
    {
        qDBusRegisterMetaType<FakeCastPair>();
        qDBusRegisterMetaType<FakeCastStream>();
        qDBusRegisterMetaType<QList<FakeCastStream>>();
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        moveToThread(&m_thread);
        m_thread.start();
    }
    ~FakeScreenCastPortal() override
    {
        m_thread.quit();
        m_thread.wait();
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        if (!m_sessionPath.isEmpty())
            m_bus.unregisterObject(m_sessionPath);
        QDBusConnection::disconnectFromBus(m_name);
    }

    uint version() const { return 4; }
    uint availableCursorModes() const { return 1 | 2; }

    // The Start answer: its code and its streams; the restore token it hands back.
    void setStart(uint code, QList<Stream> streams, QString restoreToken = {})
    {
        const QMutexLocker lock(&m_mutex);
        m_startCode = code;
        m_streams = std::move(streams);
        m_restoreToken = std::move(restoreToken);
    }
    // Start's answers wait until released, so that a test can act while they are outstanding.
    void holdStartAnswers()
    {
        const QMutexLocker lock(&m_mutex);
        m_holdStart = true;
    }
    // The request handles of the Start answers held so far.
    QStringList heldStartHandles() const
    {
        const QMutexLocker lock(&m_mutex);
        QStringList handles;
        for (const Held &held : m_held)
            handles.append(held.handle);
        return handles;
    }
    void releaseStartAnswers()
    {
        QMetaObject::invokeMethod(this, [this] {
            QList<Held> held;
            {
                const QMutexLocker lock(&m_mutex);
                m_holdStart = false;
                held.swap(m_held);
            }
            for (const Held &answer : held)
                respond(answer.handle, answer.code, answer.results);
        });
    }
    QList<Call> calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    bool sessionClosed() const { return m_session.closed.load(); }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/") + sender() +
                                QLatin1Char('/') +
                                options.value(QStringLiteral("session_handle_token")).toString();
        if (m_sessionPath.isEmpty()) {
            m_sessionPath = session;
            m_bus.registerObject(m_sessionPath, &m_session, QDBusConnection::ExportAllSlots);
        }
        QVariantMap results;
        results.insert(QStringLiteral("session_handle"), session);
        return answered(QStringLiteral("CreateSession"), options, 0, results);
    }
    QDBusObjectPath SelectSources(const QDBusObjectPath &, const QVariantMap &options)
    {
        return answered(QStringLiteral("SelectSources"), options, 0, {});
    }
    QDBusObjectPath Start(const QDBusObjectPath &, const QString &, const QVariantMap &options)
    {
        QList<Stream> configured;
        uint code = 0;
        QString restoreToken;
        {
            const QMutexLocker lock(&m_mutex);
            configured = m_streams;
            code = m_startCode;
            restoreToken = m_restoreToken;
        }
        QList<FakeCastStream> streams;
        for (const Stream &stream : configured) {
            FakeCastStream entry{stream.node, {}};
            if (stream.position)
                entry.properties.insert(
                    QStringLiteral("position"),
                    QVariant::fromValue(FakeCastPair{stream.position->x(), stream.position->y()}));
            if (stream.size)
                entry.properties.insert(
                    QStringLiteral("size"),
                    QVariant::fromValue(FakeCastPair{stream.size->width(), stream.size->height()}));
            streams.append(entry);
        }
        QVariantMap results;
        results.insert(QStringLiteral("streams"), QVariant::fromValue(streams));
        if (!restoreToken.isEmpty())
            results.insert(QStringLiteral("restore_token"), restoreToken);
        return answered(QStringLiteral("Start"), options, code, results, true);
    }
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath &, const QVariantMap &options)
    {
        record(QStringLiteral("OpenPipeWireRemote"), options);
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        QDBusUnixFileDescriptor fd(ends[0]); // the message keeps a copy of its own
        ::close(ends[0]);
        ::close(ends[1]);
        return fd;
    }

private:
    QString sender() const
    {
        QString name = message().service().mid(1);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name;
    }
    void record(const QString &method, const QVariantMap &options)
    {
        const QMutexLocker lock(&m_mutex);
        m_calls.append({method, options});
    }
    // Records the call and sends its Response right behind the reply, as fast as a portal can be.
    QDBusObjectPath answered(const QString &method, const QVariantMap &options, uint code,
                             QVariantMap results, bool start = false)
    {
        record(method, options);
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender() +
                               QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        {
            const QMutexLocker lock(&m_mutex);
            if (start && m_holdStart) {
                m_held.append({handle, code, results});
                return QDBusObjectPath(handle);
            }
        }
        QTimer::singleShot(0, this, [this, handle, code, results] { respond(handle, code, results); });
        return QDBusObjectPath(handle);
    }
    void respond(const QString &handle, uint code, const QVariantMap &results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << code << results;
        m_bus.send(signal);
    }
    static int &instances()
    {
        static int count = 0;
        return count;
    }

    QString m_name;
    QDBusConnection m_bus;
    QThread m_thread;
    mutable QMutex m_mutex;
    uint m_startCode = 0;
    QList<Stream> m_streams;
    QString m_restoreToken;
    QList<Call> m_calls;
    struct Held
    {
        QString handle;
        uint code = 0;
        QVariantMap results;
    };
    bool m_holdStart = false;
    QList<Held> m_held;
    QString m_sessionPath;
    FakeCastSession m_session;
};

} // namespace quillo::test
