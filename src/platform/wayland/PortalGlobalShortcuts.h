// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalShortcutBackend.h"
#include "platform/wayland/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QDBusServiceWatcher;

namespace quillo {

// Global shortcuts through the desktop portal's GlobalShortcuts interface: the desktop owns the keys and
// may ask the user before it binds them. Every grab and release within one turn of the event loop becomes
// one new binding of the whole set: the session is closed and a new one opened (a portal may refuse a
// second BindShortcuts on one session), and all names go in one BindShortcuts, each with its title and our
// binding as the preferred trigger. A session the desktop closes, or a portal that restarts, is bound
// again. Activated runs the press handler once per press; Deactivated, or an Activated with a new
// timestamp, arms the name again. Everything is asynchronous; grab answers arrive with the binding's
// answer.
class PortalGlobalShortcuts final : public QObject, public GlobalShortcutBackend, protected QDBusContext
{
    Q_OBJECT

public:
    explicit PortalGlobalShortcuts(QDBusConnection bus, QObject *parent = nullptr);
    ~PortalGlobalShortcuts() override;

    // Whether the bus offers the GlobalShortcuts interface; asked once, then kept.
    bool available() const override;
    void setPressHandler(PressHandler handler) override { m_onPress = std::move(handler); }
    void grab(const QString &id, KeyChord chord, GrabCompletion done) override;
    void release(const QString &id) override;
    std::optional<KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                              quint32) const override;
    bool boundByDesktop() const override { return true; }
    void describe(const QString &id, const QString &title) override;
    void offerUnbound(const QString &id) override;
    QString triggerText(const QString &id) const override { return m_triggers.value(id); }
    void setTriggersChangedHandler(TriggersChangedHandler handler) override
    {
        m_onTriggersChanged = std::move(handler);
    }

    // The session the current binding lives in; empty while none is open.
    QString session() const { return m_session; }

private slots:
    void onResponse(uint response, const QVariantMap &results);
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                     const QVariantMap &options);
    void onDeactivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                       const QVariantMap &options);
    void onShortcutsChanged(const QDBusObjectPath &session, const QList<quillo::PortalShortcut> &shortcuts);
    void onSessionClosed(const QVariantMap &details);

private:
    struct Wanted
    {
        std::optional<KeyChord> chord; // none: offered without a trigger
        std::vector<GrabCompletion> waiting;
    };
    using Answer = std::function<void(uint response, const QVariantMap &results)>;

    void scheduleRebind();
    // Follows Activated, Deactivated and ShortcutsChanged, each once.
    void subscribe();
    void rebind();
    void bind(quint64 generation);
    void bound(quint64 generation, uint response, const QVariantMap &results);
    void closeSession();
    // Calls a method that answers through a Request object, subscribed to its Response first.
    void ask(const QString &method, QList<QVariant> arguments, QVariantMap options, Answer answer);
    void watchSession(bool watch);
    // Keeps the desktop's texts of shortcuts' triggers (all of them when replace), and says so when one
    // changed.
    void takeTriggers(const PortalShortcutList &shortcuts, bool replace);
    void answerWaiting(const QSet<QString> &taken);
    // The signal being handled comes from the desktop's portal, not from another program on the bus.
    bool fromPortal();

    QDBusConnection m_bus;
    mutable std::optional<bool> m_available;
    PressHandler m_onPress;
    TriggersChangedHandler m_onTriggersChanged;
    QMap<QString, Wanted> m_wanted;
    QHash<QString, QString> m_titles;
    QHash<QString, QString> m_triggers;
    // The timestamp of each name's press that has not been released yet.
    QHash<QString, qulonglong> m_down;
    QHash<QString, Answer> m_requests; // by request path
    QString m_session;
    QString m_portalOwner;                       // the portal's unique name on the bus; empty until asked
    bool m_following[3] = {false, false, false}; // Activated, Deactivated, ShortcutsChanged
    quint64 m_generation = 0;
    quint64 m_serial = 0;
    QTimer m_rebindTimer;
    QDBusServiceWatcher *m_portalWatcher = nullptr;
};

} // namespace quillo
