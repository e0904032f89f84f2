// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppOnboardingShell.h"

#include "app/AppServices.h"
#include "app/AppShell.h"
#include "app/ApplicationController.h"
#include "platform/DesktopSettingsSource.h"
#include "shell/GlobalShortcuts.h"
#include "shell/Hotkeys.h"
#include "shell/PermissionManager.h"
#include "shell/ShortcutRecorder.h"
#include "shell/SystemShortcutChecker.h"

namespace quillo {

namespace {
PermissionBackend::Permission backendPermission(OnboardingShell::Permission permission)
{
    return permission == OnboardingShell::Permission::screenRecording
               ? PermissionBackend::Permission::screenRecording
               : PermissionBackend::Permission::accessibility;
}
} // namespace

AppOnboardingShell::AppOnboardingShell(AppServices &services, QObject *parent)
    : OnboardingShell(parent), m_services(services)
{
    PermissionManager &permissions = services.permissions();
    for (auto changed : {&PermissionManager::screenRecordingChanged, &PermissionManager::accessibilityChanged,
                         &PermissionManager::screenRecordingRequestedChanged,
                         &PermissionManager::accessibilityRequestedChanged})
        connect(&permissions, changed, this, &OnboardingShell::permissionsChanged);
    connect(&services.shortcutChecker(), &SystemShortcutChecker::changed, this,
            &OnboardingShell::shortcutConflictChanged);
}

bool AppOnboardingShell::isGranted(Permission permission) const
{
    const PermissionManager &permissions = m_services.permissions();
    return permission == Permission::screenRecording ? permissions.screenRecording()
                                                     : permissions.accessibility();
}

bool AppOnboardingShell::wasRequested(Permission permission) const
{
    const PermissionManager &permissions = m_services.permissions();
    return permission == Permission::screenRecording ? permissions.screenRecordingRequested()
                                                     : permissions.accessibilityRequested();
}

void AppOnboardingShell::request(Permission permission)
{
    if (permission == Permission::screenRecording)
        m_services.permissions().requestScreenRecording();
    else
        m_services.permissions().requestAccessibility();
}

QString AppOnboardingShell::unavailableReason(Permission permission) const
{
    return m_services.permissions().unavailableReason(backendPermission(permission)).value_or(QString());
}

void AppOnboardingShell::openSettings(Permission permission)
{
    m_services.permissions().openSettings(backendPermission(permission));
}

QString AppOnboardingShell::allInOneCommand() const
{
    return m_services.shortcutSettings().command(Hotkeys::allInOne().identifier);
}

QString AppOnboardingShell::scrollingUnavailable() const
{
    for (const ShortcutService::Entry &entry :
         m_services.shortcutSettings().entries(ShortcutService::Group::capture)) {
        if (entry.identifier == Hotkeys::scrollingCapture().identifier)
            return entry.unavailable;
    }
    return {};
}

void AppOnboardingShell::relaunch()
{
    m_services.permissions().relaunchApp();
}

bool AppOnboardingShell::hasShortcutConflict() const
{
    return m_services.shortcutChecker().hasConflict();
}

bool AppOnboardingShell::competitorRunning()
{
    // The checker keeps what it saw when last asked; the step polls to see a program quit or start.
    m_services.shortcutSettings().refresh();
    return m_services.shortcutChecker().competitorRunning();
}

QString AppOnboardingShell::runningCompetitor() const
{
    return m_services.shortcutChecker().runningCompetitor();
}

void AppOnboardingShell::openShortcutSettings()
{
    // The desktop backend knows which settings program this desktop has; it starts it without a shell.
    if (DesktopSettingsSource *desktop = m_services.desktopSettings())
        desktop->openShortcutSettings();
}

QWidget *AppOnboardingShell::makeAllInOneRecorder(QWidget *parent,
                                                  std::function<void(const QString &)> onMessage)
{
    auto *recorder = new ShortcutRecorder(m_services.shortcuts(), m_services.shortcutChecker(),
                                          Hotkeys::allInOne(), true, parent);
    connect(recorder, &ShortcutRecorder::message, recorder, std::move(onMessage));
    return recorder;
}

void AppOnboardingShell::setAllInOneShortcut(KeyChord chord)
{
    m_services.shortcuts().setBinding(Hotkeys::allInOne(), chord);
}

QString AppOnboardingShell::shortcutText(KeyChord chord) const
{
    return GlobalShortcuts::displayText(chord);
}

bool AppOnboardingShell::isTerminating() const
{
    return m_services.shell().isTerminating();
}

void AppOnboardingShell::onboardingFinished()
{
    m_services.shell().onboardingFinished();
}

} // namespace quillo
