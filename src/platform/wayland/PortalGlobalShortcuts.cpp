// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalGlobalShortcuts.h"

#include "core/Logging.h"
#include "platform/wayland/PortalScreenshot.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QRandomGenerator>
#include <QSet>

namespace quillo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int callTimeoutMs = 20000;

QString sessionHandleOf(const QVariantMap &results)
{
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // A string in the protocol; some portals send an object path.
    if (handle.canConvert<QDBusObjectPath>() && handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

PortalShortcutList shortcutsOf(const QVariant &value)
{
    PortalShortcutList shortcuts;
    if (value.canConvert<QDBusArgument>())
        value.value<QDBusArgument>() >> shortcuts;
    else
        shortcuts = value.value<PortalShortcutList>();
    return shortcuts;
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    PortalShortcut::registerType();
    m_rebindTimer.setSingleShot(true);
    m_rebindTimer.setInterval(0);
    connect(&m_rebindTimer, &QTimer::timeout, this, &PortalGlobalShortcuts::rebind);
    // A portal that restarts has forgotten our session.
    m_portalWatcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_portalWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_portalOwner = newOwner;
                m_session.clear();
                m_down.clear();
                if (!newOwner.isEmpty() && !m_wanted.isEmpty())
                    scheduleRebind();
            });
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closeSession();
}

bool PortalGlobalShortcuts::available() const
{
    if (m_available)
        return *m_available;
    if (!m_bus.isConnected())
        return *(m_available = false);
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
    m_available = reply.type() == QDBusMessage::ReplyMessage;
    if (!*m_available)
        qCInfo(lcPlatform).noquote() << "Quillo: no global-shortcuts portal in this session:"
                                     << reply.errorMessage();
    return *m_available;
}

void PortalGlobalShortcuts::grab(const QString &id, KeyChord chord, GrabCompletion done)
{
    Wanted &wanted = m_wanted[id];
    wanted.chord = chord;
    wanted.waiting.push_back(std::move(done));
    scheduleRebind();
}

void PortalGlobalShortcuts::offerUnbound(const QString &id)
{
    m_wanted[id].chord.reset();
    scheduleRebind();
}

void PortalGlobalShortcuts::release(const QString &id)
{
    const auto it = m_wanted.find(id);
    if (it == m_wanted.end())
        return;
    // Answered at once: the caller counts only the answer to its latest grab.
    const std::vector<GrabCompletion> waiting = std::move(it->waiting);
    m_wanted.erase(it);
    for (const GrabCompletion &done : waiting)
        done(false);
    scheduleRebind();
}

void PortalGlobalShortcuts::describe(const QString &id, const QString &title)
{
    m_titles.insert(id, title);
}

std::optional<KeyChord> PortalGlobalShortcuts::chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                                 quint32) const
{
    std::optional<KeyChord> chord = KeyChord::fromKey(key, modifiers);
    // The trigger form names keypad digits apart from the others.
    if (chord && (modifiers & Qt::KeypadModifier))
        chord->modifiers |= Qt::KeypadModifier;
    return chord;
}

bool PortalGlobalShortcuts::fromPortal()
{
    // Looked up once; the watcher follows a portal that restarts.
    if (m_portalOwner.isEmpty() && m_bus.interface())
        m_portalOwner = m_bus.interface()->serviceOwner(service).value();
    return !m_portalOwner.isEmpty() && message().service() == m_portalOwner;
}

void PortalGlobalShortcuts::scheduleRebind()
{
    if (available())
        m_rebindTimer.start();
}

void PortalGlobalShortcuts::subscribe()
{
    // Tried again at each binding until each holds: a subscription made before our connection had been
    // used (while the application starts) was refused without a word (connect() answered false), and
    // every press was lost. Without the portal's name, as Qt would filter by the owner it saw then;
    // fromPortal() checks the sender instead.
    const auto follow = [this](bool &done, const char *member, const char *slot) {
        if (!done)
            done = m_bus.connect(QString(), objectPath, shortcutsInterface, QString::fromLatin1(member), this,
                                 slot);
    };
    follow(m_following[0], "Activated", SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    follow(m_following[1], "Deactivated",
           SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    follow(m_following[2], "ShortcutsChanged",
           SLOT(onShortcutsChanged(QDBusObjectPath, QList<quillo::PortalShortcut>)));
}

void PortalGlobalShortcuts::rebind()
{
    subscribe();
    const quint64 generation = ++m_generation;
    closeSession();
    if (m_wanted.isEmpty()) {
        answerWaiting({});
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"),
                   QStringLiteral("quillo%1").arg(QRandomGenerator::global()->generate()));
    ask(QStringLiteral("CreateSession"), {}, options,
        [this, generation](uint response, const QVariantMap &results) {
            if (generation != m_generation)
                return; // a newer set is on its way
            const QString session = sessionHandleOf(results);
            if (response != 0 || session.isEmpty()) {
                qCWarning(lcPlatform)
                    << "Quillo: the global-shortcuts portal opened no session, response" << response;
                answerWaiting({});
                return;
            }
            m_session = session;
            subscribe();
            watchSession(true);
            bind(generation);
        });
}

void PortalGlobalShortcuts::bind(quint64 generation)
{
    PortalShortcutList shortcuts;
    for (auto it = m_wanted.cbegin(); it != m_wanted.cend(); ++it) {
        PortalShortcut shortcut{it.key(), {}};
        shortcut.properties.insert(QStringLiteral("description"), m_titles.value(it.key(), it.key()));
        if (it->chord) {
            if (const std::optional<QString> trigger = PortalShortcut::triggerText(*it->chord))
                shortcut.properties.insert(QStringLiteral("preferred_trigger"), *trigger);
        }
        shortcuts.append(shortcut);
    }
    ask(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()}, {},
        [this, generation](uint response, const QVariantMap &results) {
            if (generation == m_generation)
                bound(generation, response, results);
        });
}

void PortalGlobalShortcuts::bound(quint64, uint response, const QVariantMap &results)
{
    if (response != 0) {
        // Refused by the user (1) or failed (2): nothing is bound until the set changes again.
        qCInfo(lcPlatform) << "Quillo: the desktop did not bind our shortcuts, response" << response;
        answerWaiting({});
        return;
    }
    const PortalShortcutList shortcuts = shortcutsOf(results.value(QStringLiteral("shortcuts")));
    QSet<QString> taken;
    for (const PortalShortcut &shortcut : shortcuts)
        taken.insert(shortcut.id);
    takeTriggers(shortcuts, true);
    answerWaiting(taken);
}

void PortalGlobalShortcuts::takeTriggers(const PortalShortcutList &shortcuts, bool replace)
{
    const QHash<QString, QString> before = m_triggers;
    if (replace)
        m_triggers.clear();
    for (const PortalShortcut &shortcut : shortcuts) {
        const QString text = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        if (text.isEmpty())
            m_triggers.remove(shortcut.id);
        else
            m_triggers.insert(shortcut.id, text);
    }
    if (m_triggers != before && m_onTriggersChanged)
        m_onTriggersChanged();
}

void PortalGlobalShortcuts::answerWaiting(const QSet<QString> &taken)
{
    // Collected first: an answer may grab again.
    std::vector<std::pair<GrabCompletion, bool>> answers;
    for (auto it = m_wanted.begin(); it != m_wanted.end(); ++it) {
        for (GrabCompletion &done : it->waiting)
            answers.emplace_back(std::move(done), taken.contains(it.key()));
        it->waiting.clear();
    }
    for (const auto &[done, wasTaken] : answers)
        done(wasTaken);
}

void PortalGlobalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    watchSession(false);
    m_bus.asyncCall(
        QDBusMessage::createMethodCall(service, m_session, sessionInterface, QStringLiteral("Close")));
    m_session.clear();
    m_down.clear();
}

void PortalGlobalShortcuts::watchSession(bool watch)
{
    if (watch)
        m_bus.connect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                      SLOT(onSessionClosed(QVariantMap)));
    else
        m_bus.disconnect(service, m_session, sessionInterface, QStringLiteral("Closed"), this,
                         SLOT(onSessionClosed(QVariantMap)));
}

void PortalGlobalShortcuts::ask(const QString &method, QList<QVariant> arguments, QVariantMap options,
                                Answer answer)
{
    const QString token =
        QStringLiteral("quillo%1_%2").arg(++m_serial).arg(QRandomGenerator::global()->generate());
    options.insert(QStringLiteral("handle_token"), token);
    // Subscribed before asking: the answer may come before the call returns.
    const QString path = PortalScreenshot::requestPath(m_bus.baseService(), token);
    m_requests.insert(path, std::move(answer));
    m_bus.connect(service, path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, shortcutsInterface, method);
    arguments.append(options);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!reply.isError())
            return;
        qCWarning(lcPlatform).noquote()
            << "Quillo: the global-shortcuts portal failed:" << reply.error().message();
        m_bus.disconnect(service, path, requestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        if (const Answer answer = m_requests.take(path))
            answer(2, {});
    });
}

void PortalGlobalShortcuts::onResponse(uint response, const QVariantMap &results)
{
    const QString path = message().path();
    const Answer answer = m_requests.take(path);
    m_bus.disconnect(service, path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    if (answer)
        answer(response, results);
}

void PortalGlobalShortcuts::onActivated(const QDBusObjectPath &session, const QString &id,
                                        qulonglong timestamp, const QVariantMap &)
{
    if (!fromPortal() || session.path() != m_session || !m_wanted.contains(id))
        return;
    const auto down = m_down.constFind(id);
    if (down != m_down.constEnd() && *down == timestamp)
        return; // the same press again
    m_down.insert(id, timestamp);
    if (m_onPress)
        m_onPress(id);
}

void PortalGlobalShortcuts::onDeactivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                          const QVariantMap &)
{
    if (fromPortal() && session.path() == m_session)
        m_down.remove(id);
}

void PortalGlobalShortcuts::onShortcutsChanged(const QDBusObjectPath &session,
                                               const QList<quillo::PortalShortcut> &shortcuts)
{
    if (fromPortal() && session.path() == m_session)
        takeTriggers(shortcuts, false);
}

void PortalGlobalShortcuts::onSessionClosed(const QVariantMap &)
{
    if (message().path() != m_session)
        return;
    // Closed by the desktop, not by us: bind again in a new session.
    watchSession(false);
    m_session.clear();
    m_down.clear();
    scheduleRebind();
}

} // namespace quillo
