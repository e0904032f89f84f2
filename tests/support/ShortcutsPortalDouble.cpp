// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's side of the GlobalShortcuts portal for tests: the backend interface
// (org.freedesktop.impl.portal.GlobalShortcuts) that the system's xdg-desktop-portal forwards programs'
// calls to, as a desktop that binds keys for its programs would implement it. It binds every shortcut at
// its preferred trigger (none: "Unassigned") and writes each binding to stdout, one line per shortcut:
//   bind N ID<TAB>DESCRIPTION<TAB>PREFERRED_TRIGGER
// A test plays the user's keyboard and the desktop's settings through /control
// (org.quillo.test.ShortcutsPortalDouble): Press ID TIMESTAMP, Release ID TIMESTAMP, and Retrigger ID TEXT,
// which announces a new trigger text as if the user had changed the key in the desktop's settings.
//   quillo-shortcuts-portal-double BUS_NAME
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

#include <cstdio>

namespace {

struct Shortcut
{
    QString id;
    QVariantMap properties;
};
using ShortcutList = QList<Shortcut>;

QDBusArgument &operator<<(QDBusArgument &argument, const Shortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Shortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(ShortcutList)

namespace {

const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString implInterface = QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts");

// A session's object on the backend side: the frontend closes it through here.
class Session : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")

public:
    using QObject::QObject;

public slots:
    void Close() { deleteLater(); }
};

class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit Portal(QDBusConnection bus) : m_bus(std::move(bus)) {}
    uint version() const { return 1; }

    void send(const QString &member, const QList<QVariant> &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, implInterface, member);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }
    QString session() const { return m_session; }
    QVariantMap &shortcut(const QString &id) { return m_bound[id]; }

public slots:
    uint CreateSession(const QDBusObjectPath &, const QDBusObjectPath &session, const QString &,
                       const QVariantMap &, QVariantMap &results)
    {
        auto *object = new Session(this);
        m_bus.registerObject(session.path(), object, QDBusConnection::ExportAllSlots);
        results.insert(QStringLiteral("session_handle"), session.path());
        return 0;
    }

    uint BindShortcuts(const QDBusObjectPath &, const QDBusObjectPath &session, const ShortcutList &shortcuts,
                       const QString &, const QVariantMap &, QVariantMap &results)
    {
        ++m_binds;
        m_session = session.path();
        m_bound.clear();
        ShortcutList answered;
        for (const Shortcut &shortcut : shortcuts) {
            const QString description = shortcut.properties.value(QStringLiteral("description")).toString();
            const QString preferred =
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            std::printf("bind %d %s\t%s\t%s\n", m_binds, qPrintable(shortcut.id), qPrintable(description),
                        qPrintable(preferred));
            QVariantMap properties{{QStringLiteral("description"), description},
                                   {QStringLiteral("trigger_description"),
                                    preferred.isEmpty() ? QStringLiteral("Unassigned") : preferred}};
            m_bound.insert(shortcut.id, properties);
            answered.append({shortcut.id, properties});
        }
        std::fflush(stdout);
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(answered));
        return 0;
    }

    uint ListShortcuts(const QDBusObjectPath &, const QDBusObjectPath &, QVariantMap &results)
    {
        ShortcutList listed;
        for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
            listed.append({it.key(), it.value()});
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(listed));
        return 0;
    }

private:
    QDBusConnection m_bus;
    QString m_session;
    int m_binds = 0;
    QMap<QString, QVariantMap> m_bound;
};

// What the test does as the user: keys pressed and released, a key changed in the desktop's settings.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillo.test.ShortcutsPortalDouble")

public:
    explicit Control(Portal &portal) : m_portal(portal) {}

public slots:
    bool Press(const QString &id, qulonglong timestamp)
    {
        return key(QStringLiteral("Activated"), id, timestamp);
    }
    bool Release(const QString &id, qulonglong timestamp)
    {
        return key(QStringLiteral("Deactivated"), id, timestamp);
    }
    bool Retrigger(const QString &id, const QString &text)
    {
        if (m_portal.session().isEmpty())
            return false;
        QVariantMap &properties = m_portal.shortcut(id);
        properties.insert(QStringLiteral("trigger_description"), text);
        const ShortcutList changed{{id, properties}};
        m_portal.send(
            QStringLiteral("ShortcutsChanged"),
            {QVariant::fromValue(QDBusObjectPath(m_portal.session())), QVariant::fromValue(changed)});
        return true;
    }

private:
    bool key(const QString &member, const QString &id, qulonglong timestamp)
    {
        if (m_portal.session().isEmpty())
            return false;
        m_portal.send(
            member, {QVariant::fromValue(QDBusObjectPath(m_portal.session())), id, timestamp, QVariantMap()});
        return true;
    }

    Portal &m_portal;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: quillo-shortcuts-portal-double BUS_NAME\n");
        return 2;
    }
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<ShortcutList>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Portal portal(bus);
    Control control(portal);
    if (!bus.registerObject(objectPath, &portal,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(args[1])) {
        std::fprintf(stderr, "cannot serve %s: %s\n", qPrintable(args[1]),
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "ShortcutsPortalDouble.moc"
