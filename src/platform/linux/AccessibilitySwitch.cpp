// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AccessibilitySwitch.h"

// After Qt's headers: GLib names a struct member "signals".
#undef signals
#include <gio/gio.h>

namespace quillo {

namespace {

constexpr const char *busName = "org.a11y.Bus";
constexpr const char *busPath = "/org/a11y/bus";
constexpr const char *properties = "org.freedesktop.DBus.Properties";
constexpr const char *statusInterface = "org.a11y.Status";
constexpr const char *enabled = "IsEnabled";

// The answer of a properties call, or null (the error dropped: the switch then counts as unknown).
GVariant *callProperties(const char *method, GVariant *arguments, const GVariantType *answer)
{
    GError *error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        g_variant_unref(g_variant_ref_sink(arguments));
        return nullptr;
    }
    GVariant *result = g_dbus_connection_call_sync(bus, busName, busPath, properties, method, arguments,
                                                   answer, G_DBUS_CALL_FLAGS_NONE,
                                                   AccessibilitySwitch::callTimeoutMs, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(bus);
    return result;
}

} // namespace

std::optional<bool> AccessibilitySwitch::read()
{
    GVariant *result =
        callProperties("Get", g_variant_new("(ss)", statusInterface, enabled), G_VARIANT_TYPE("(v)"));
    if (!result)
        return std::nullopt;
    GVariant *value = nullptr;
    g_variant_get(result, "(v)", &value);
    std::optional<bool> on;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        on = g_variant_get_boolean(value) != FALSE;
    g_variant_unref(value);
    g_variant_unref(result);
    return on;
}

bool AccessibilitySwitch::write(bool on)
{
    GVariant *result = callProperties(
        "Set", g_variant_new("(ssv)", statusInterface, enabled, g_variant_new_boolean(on)), nullptr);
    if (!result)
        return false;
    g_variant_unref(result);
    return true;
}

bool AccessibilitySwitch::turnOn()
{
    if (m_turnedOn || read() != false)
        return false;
    m_turnedOn = write(true);
    return m_turnedOn;
}

bool AccessibilitySwitch::restore()
{
    if (!m_turnedOn)
        return false;
    m_turnedOn = false;
    return write(false);
}

} // namespace quillo
