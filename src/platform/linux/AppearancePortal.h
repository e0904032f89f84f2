// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <optional>

class QDBusVariant;

namespace quillo {

// The desktop's appearance as the settings portal (org.freedesktop.portal.Settings, namespace
// org.freedesktop.appearance) states it: read once, asynchronously, and then kept current from its
// SettingChanged signal; nothing is polled. Without a portal on the bus every answer stays "not stated".
class AppearancePortal : public QObject
{
    Q_OBJECT

public:
    explicit AppearancePortal(const QDBusConnection &bus, QObject *parent = nullptr);

    // Whether the session names a bus to ask; without one, connecting would make D-Bus start a bus of
    // its own for us.
    static bool sessionBusConfigured();

    // Asks for the current values and subscribes to changes; answered() follows once.
    void start();
    bool hasAnswered() const { return m_answered; }
    // True for dark, false for light; none when the portal is absent or states no preference.
    std::optional<bool> prefersDarkScheme() const { return m_dark; }
    std::optional<bool> reducedMotion() const { return m_reducedMotion; }
    // The accent colour as 0xRRGGBB; none when unset or out of range.
    std::optional<quint32> accentColor() const { return m_accent; }

    // The portal's value encodings, readable without a bus.
    static std::optional<bool> parseColorScheme(const QVariant &value);
    static std::optional<bool> parseReducedMotion(const QVariant &value);
    static std::optional<quint32> parseAccentColor(const QVariant &value);

signals:
    // Only when an answer really changes.
    void changed();
    void answered();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    // Returns whether the answer changed.
    bool take(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    bool m_answered = false;
    std::optional<bool> m_dark;
    std::optional<bool> m_reducedMotion;
    std::optional<quint32> m_accent;
};

} // namespace quillo
