// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A tray host for tests: plays the StatusNotifierWatcher on the session bus, so that Qt exports the status
// item and its real menu there (com.canonical.dbusmenu), and clicks menu items by their label as a tray
// would.
//   quillo-tray-host-double serve              owns the watcher; prints each item's bus name as it registers
//   quillo-tray-host-double click ITEM LABEL   clicks the menu entry LABEL of the item ITEM; fails when the
//                                              menu has no enabled entry of that label (the title, without
//                                              the shortcut column after a tab)
//   quillo-tray-host-double list ITEM          prints the menu's entries, one a line, the shortcut column
//                                              after a tab as the menu has it
//   quillo-tray-host-double open ITEM          opens the menu and never reports it closed, as some trays do;
//                                              prints the rows the menu had before it was told of the
//                                              opening, then how many times its layout changed in the
//                                              half second after ("rows N", "layout updates N")
// Every opening is announced as a tray built on the common menu library does: AboutToShowGroup, then
// AboutToShow, for the top of the menu.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDateTime>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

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

// Counts the menu's LayoutUpdated signals.
class LayoutCounter : public QObject
{
    Q_OBJECT

public:
    int count = 0;

public slots:
    void onLayoutUpdated(uint, int) { ++count; }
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
    if (!label.isEmpty() && text.section(QLatin1Char('\t'), 0, 0) == label && enabled)
        found = id;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        const std::optional<int> inChild = findEntry(child.variant().value<QDBusArgument>(), label, seen);
        if (!found)
            found = inChild;
    }
    node.endArray();
    node.endStructure();
    return found;
}

// Sends the menu of item one event of a tray (its entry id, "clicked", "closed"); false when refused.
bool sendEvent(const QString &item, int id, const QString &event)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    message << id << event << QVariant::fromValue(QDBusVariant(0))
            << uint(QDateTime::currentSecsSinceEpoch());
    const QDBusMessage answer = QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "%s refused: %s\n", qPrintable(event), qPrintable(answer.errorMessage()));
        return false;
    }
    return true;
}

void announceOpening(const QString &item)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage group = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                        QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("AboutToShowGroup"));
    group << QVariant::fromValue(QList<int>{0});
    bus.call(group, QDBus::Block, 10000);
    QDBusMessage about = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                        QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("AboutToShow"));
    about << 0;
    bus.call(about, QDBus::Block, 10000);
}

// Reads the menu of item and finds the enabled entry label; seen gets every entry's text.
std::optional<int> readMenu(const QString &item, const QString &label, QStringList &seen, bool &read)
{
    QDBusMessage layout =
        QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                       QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(layout, QDBus::Block, 10000);
    read = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() >= 2;
    if (!read) {
        std::fprintf(stderr, "no menu: %s\n", qPrintable(reply.errorMessage()));
        return std::nullopt;
    }
    return findEntry(reply.arguments().at(1).value<QDBusArgument>(), label, seen);
}

// Opens the menu of item as a tray does and finds the enabled entry label; seen gets every entry's text.
std::optional<int> openMenu(const QString &item, const QString &label, QStringList &seen, bool &read)
{
    // A tray tells the menu it opens (the menu may fill itself then), reads it, then sends the click.
    announceOpening(item);
    return readMenu(item, label, seen, read);
}

int list(const QString &item)
{
    QStringList seen;
    bool read = false;
    openMenu(item, QString(), seen, read);
    if (!read)
        return 1;
    for (const QString &entry : std::as_const(seen))
        std::printf("%s\n", qPrintable(entry));
    // Closed again, as a tray closes a menu it showed: the application resumes what it held back.
    return sendEvent(item, 0, QStringLiteral("closed")) ? 0 : 1;
}

int openAndLeave(const QString &item)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    LayoutCounter counter;
    bus.connect(item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                QStringLiteral("LayoutUpdated"), &counter, SLOT(onLayoutUpdated(uint, int)));
    // What a tray that read the menu when the item appeared shows at the first opening.
    QStringList before;
    bool read = false;
    readMenu(item, QString(), before, read);
    if (!read)
        return 1;
    announceOpening(item);
    QStringList seen;
    readMenu(item, QString(), seen, read);
    if (!read)
        return 1;
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("rows %lld\nlayout updates %d\n", static_cast<long long>(before.size()), counter.count);
    return 0;
}

int click(const QString &item, const QString &label)
{
    QStringList seen;
    bool read = false;
    const std::optional<int> id = openMenu(item, label, seen, read);
    if (!read)
        return 1;
    if (!id) {
        std::fprintf(stderr, "no enabled entry \"%s\" among: %s\n", qPrintable(label),
                     qPrintable(seen.join(QStringLiteral(", "))));
        return 1;
    }
    return sendEvent(item, *id, QStringLiteral("clicked")) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("click"))
        return click(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("list"))
        return list(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("open"))
        return openAndLeave(args[2]);
    if (args.size() != 2 || args[1] != QLatin1String("serve")) {
        std::fprintf(stderr,
                     "usage: quillo-tray-host-double serve | click ITEM LABEL | list ITEM | open ITEM\n");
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
