// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PermissionManager.h"

#include "core/AssignIfChanged.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "platform/DesktopLauncher.h"
#include "ui/Scheduler.h"

#include <QUrl>

namespace quillo {

namespace {

constexpr QStringView screenRecordingRequestedKey = u"screenRecordingRequested";
constexpr QStringView accessibilityRequestedKey = u"accessibilityRequested";

} // namespace

PermissionManager::PermissionManager(PermissionBackend &backend, DesktopLauncher &launcher,
                                     DefaultsStore &store, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_backend(backend), m_launcher(launcher), m_store(store), m_scheduler(scheduler)
{
    m_screenRecording = m_backend.isGranted(PermissionBackend::Permission::screenRecording);
    m_accessibility = m_backend.isGranted(PermissionBackend::Permission::accessibility);
    startPolling();
}

void PermissionManager::setScreenRecording(bool value)
{
    assignIfChanged(m_screenRecording, value, this, &PermissionManager::screenRecordingChanged);
}

void PermissionManager::setAccessibility(bool value)
{
    assignIfChanged(m_accessibility, value, this, &PermissionManager::accessibilityChanged);
}

void PermissionManager::setScreenRecordingRequested(bool value)
{
    assignIfChanged(m_screenRecordingRequested, value, this,
                    &PermissionManager::screenRecordingRequestedChanged);
}

void PermissionManager::setAccessibilityRequested(bool value)
{
    assignIfChanged(m_accessibilityRequested, value, this, &PermissionManager::accessibilityRequestedChanged);
}

void PermissionManager::refresh()
{
    setScreenRecording(m_backend.isGranted(PermissionBackend::Permission::screenRecording));
    setAccessibility(m_backend.isGranted(PermissionBackend::Permission::accessibility));
}

void PermissionManager::startPolling()
{
    // A tick of an earlier poll sees a newer generation and stops, which is how a timer is invalidated here.
    scheduleTick(++m_pollGeneration);
}

void PermissionManager::scheduleTick(quint64 generation)
{
    m_scheduler.schedule(pollIntervalMs, this, [this, generation] {
        if (generation != m_pollGeneration)
            return;
        refresh();
        scheduleTick(generation);
    });
}

void PermissionManager::request(PermissionBackend::Permission permission, QStringView key,
                                void (PermissionManager::*setRequested)(bool))
{
    const bool askedBefore = m_store.boolValue(key);
    (this->*setRequested)(true);
    m_store.setValue(key, true);
    m_backend.request(permission);
    if (!m_backend.isGranted(permission) && askedBefore) {
        if (const std::optional<QString> page = m_backend.settingsPage(permission))
            openURL(*page);
    }
    refresh();
}

void PermissionManager::requestScreenRecording()
{
    request(PermissionBackend::Permission::screenRecording, screenRecordingRequestedKey,
            &PermissionManager::setScreenRecordingRequested);
}

void PermissionManager::requestAccessibility()
{
    request(PermissionBackend::Permission::accessibility, accessibilityRequestedKey,
            &PermissionManager::setAccessibilityRequested);
}

void PermissionManager::openSettings(PermissionBackend::Permission permission)
{
    if (const std::optional<QString> page = m_backend.settingsPage(permission))
        openURL(*page);
}

void PermissionManager::openURL(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    m_launcher.openUrl(url);
}

void PermissionManager::relaunchApp()
{
    // Without a new instance on its way, quitting would leave the user with no application at all.
    if (!m_launcher.startNewInstance()) {
        qCWarning(lcShell) << "Quillo: could not start a new instance; this one keeps running";
        return;
    }
    emit quitRequested();
}

} // namespace quillo
