// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tray host for tests: plays the StatusNotifierWatcher on the session bus, so that Qt exports the status
// item and its real menu there (com.canonical.dbusmenu), and clicks menu items by their label as a tray
// would.
//   quillo-tray-host-double serve              owns the watcher; prints each item's bus name as it registers
//   quillo-tray-host-double click ITEM LABEL   clicks the menu entry LABEL of the item ITEM; fails when the
//                                              menu has no enabled entry of that label
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

class Watcher : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items() const { return m_items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &serviceOrPath)
    {
        // Qt registers its own bus name; some items pass an object path and mean the sender.
        const QString item = serviceOrPath.startsWith(QLatin1Char('/')) ? message().service() : serviceOrPath;
        m_items.append(item);
        std::printf("%s\n", qPrintable(item));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

// Finds the id of the enabled entry labelled label (mnemonic underscores ignored) in a layout node
// (ia{sv}av).
std::optional<int> findEntry(const QDBusArgument &node, const QString &label, QStringList &seen)
{
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    std::optional<int> found;
    QString text = properties.value(QStringLiteral("label")).toString();
    text.remove(QLatin1Char('_'));
    const bool enabled = properties.value(QStringLiteral("enabled"), true).toBool();
    if (!text.isEmpty())
        seen.append(enabled ? text : text + QStringLiteral(" (disabled)"));
    if (text == label && enabled)
        found = id;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        if (!found)
            found = findEntry(child.variant().value<QDBusArgument>(), label, seen);
    }
    node.endArray();
    node.endStructure();
    return found;
}

int click(const QString &item, const QString &label)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A tray tells the menu it opens (the menu may fill itself then), reads it, then sends the click.
    QDBusMessage about = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                        QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("AboutToShow"));
    about << 0;
    bus.call(about, QDBus::Block, 10000);
    QDBusMessage layout =
        QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                       QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = bus.call(layout, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        std::fprintf(stderr, "no menu: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    QStringList seen;
    const std::optional<int> id = findEntry(reply.arguments().at(1).value<QDBusArgument>(), label, seen);
    if (!id) {
        std::fprintf(stderr, "no enabled entry \"%s\" among: %s\n", qPrintable(label),
                     qPrintable(seen.join(QStringLiteral(", "))));
        return 1;
    }
    QDBusMessage event = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    event << *id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << uint(QDateTime::currentSecsSinceEpoch());
    const QDBusMessage clicked = bus.call(event, QDBus::Block, 10000);
    if (clicked.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "click refused: %s\n", qPrintable(clicked.errorMessage()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("click"))
        return click(args[2], args[3]);
    if (args.size() != 2 || args[1] != QLatin1String("serve")) {
        std::fprintf(stderr, "usage: quillo-tray-host-double serve | click ITEM LABEL\n");
        return 2;
    }
    Watcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "the watcher's name is taken\n");
        return 1;
    }
    return app.exec();
}

#include "TrayHostDouble.moc"
