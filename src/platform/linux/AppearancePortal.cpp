// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AppearancePortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>

#include <cmath>

namespace quillo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");

// Values arrive wrapped once more in a variant by some portal versions; unwrap down to the value.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType) {
            QDBusVariant inner;
            argument >> inner;
            return unwrapped(inner.variant());
        }
    }
    return value;
}

std::optional<uint> unsignedValue(const QVariant &raw)
{
    const QVariant value = unwrapped(raw);
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok || value.userType() == QMetaType::QString)
        return std::nullopt;
    return number;
}

} // namespace

using PortalSettings = QMap<QString, QVariantMap>;

AppearancePortal::AppearancePortal(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<PortalSettings>();
    // The slot's argument types are looked up by name when the signal is connected; an unregistered
    // QDBusVariant makes the first connect of the process fail.
    qRegisterMetaType<QDBusVariant>();
}

bool AppearancePortal::sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

void AppearancePortal::start()
{
    if (!m_bus.isConnected()) {
        m_answered = true;
        emit answered();
        return;
    }
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
    call << QStringList{appearance};
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<PortalSettings> reply = *finished;
        bool differs = false;
        // No portal, or one without the Settings interface: nothing is stated.
        if (!reply.isError()) {
            const QVariantMap values = reply.value().value(appearance);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                differs = take(it.key(), it.value()) || differs;
        }
        m_answered = true;
        if (differs)
            emit changed();
        emit answered();
    });
}

void AppearancePortal::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearance && take(key, value.variant()))
        emit changed();
}

bool AppearancePortal::take(const QString &key, const QVariant &value)
{
    const auto assign = [](auto &field, const auto &next) {
        if (field == next)
            return false;
        field = next;
        return true;
    };
    if (key == QLatin1String("color-scheme"))
        return assign(m_dark, parseColorScheme(value));
    if (key == QLatin1String("reduced-motion"))
        return assign(m_reducedMotion, parseReducedMotion(value));
    if (key == QLatin1String("accent-color"))
        return assign(m_accent, parseAccentColor(value));
    return false;
}

std::optional<bool> AppearancePortal::parseColorScheme(const QVariant &value)
{
    // 0: no preference, 1: prefer dark, 2: prefer light.
    const std::optional<uint> number = unsignedValue(value);
    if (number == 1u)
        return true;
    if (number == 2u)
        return false;
    return std::nullopt;
}

std::optional<bool> AppearancePortal::parseReducedMotion(const QVariant &value)
{
    // 0: no preference, 1: reduced motion.
    const std::optional<uint> number = unsignedValue(value);
    if (number == 1u)
        return true;
    if (number == 0u)
        return false;
    return std::nullopt;
}

std::optional<quint32> AppearancePortal::parseAccentColor(const QVariant &raw)
{
    // (ddd): red, green and blue in 0...1; anything outside means "not set".
    const QVariant value = unwrapped(raw);
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double channels[3] = {};
    argument.beginStructure();
    argument >> channels[0] >> channels[1] >> channels[2];
    argument.endStructure();
    quint32 hex = 0;
    for (const double channel : channels) {
        if (!std::isfinite(channel) || channel < 0 || channel > 1)
            return std::nullopt;
        hex = hex << 8 | quint32(std::lround(channel * 255));
    }
    return hex;
}

} // namespace quillo
