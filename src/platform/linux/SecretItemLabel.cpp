// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SecretItemLabel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <memory>

namespace quillo::SecretItemLabel {

namespace {

constexpr auto secretsService = "org.freedesktop.secrets";

using Attributes = QMap<QString, QString>;

// Runs done once every label change has answered.
void relabel(const QList<QDBusObjectPath> &items, const QString &label, QObject *context,
             std::function<void()> done)
{
    auto remaining = std::make_shared<qsizetype>(items.size());
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    if (items.isEmpty()) {
        (*finish)();
        return;
    }
    for (const QDBusObjectPath &item : items) {
        QDBusMessage set = QDBusMessage::createMethodCall(QString::fromLatin1(secretsService), item.path(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(label));
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(set), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [remaining, finish](QDBusPendingCallWatcher *answered) {
                             answered->deleteLater();
                             if (--*remaining == 0)
                                 (*finish)();
                         });
    }
}

} // namespace

void apply(const QString &service, const QString &account, const QString &label, QObject *context,
           std::function<void()> done)
{
    // The attributes the keychain library stores an item under.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    const Attributes attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), account}};
    QDBusMessage search = QDBusMessage::createMethodCall(
        QString::fromLatin1(secretsService), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributes);
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(search), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [label, context, done = std::move(done)](QDBusPendingCallWatcher *answered) mutable {
                         answered->deleteLater();
                         const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply =
                             *answered;
                         // Only unlocked items can be renamed without a prompt; a new item is unlocked.
                         relabel(reply.isError() ? QList<QDBusObjectPath>() : reply.argumentAt<0>(), label,
                                 context, std::move(done));
                     });
}

} // namespace quillo::SecretItemLabel
