// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PermissionStatus.h"
#include "platform/PermissionBackend.h"

#include <QObject>
#include <QString>

namespace quillo {

class DefaultsStore;
class DesktopLauncher;
class Scheduler;

// The one place that knows whether screen recording and accessibility are granted. It polls the backend every
// 1.5 s for as long as it lives, so a change made in the system's settings is seen without any action here;
// each property notifies only when its value really changes. Main thread only.
class PermissionManager : public QObject, public PermissionStatus
{
    Q_OBJECT
    Q_PROPERTY(
        bool screenRecording READ screenRecording WRITE setScreenRecording NOTIFY screenRecordingChanged)
    Q_PROPERTY(bool accessibility READ accessibility WRITE setAccessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool screenRecordingRequested READ screenRecordingRequested WRITE setScreenRecordingRequested
                   NOTIFY screenRecordingRequestedChanged)
    Q_PROPERTY(bool accessibilityRequested READ accessibilityRequested WRITE setAccessibilityRequested NOTIFY
                   accessibilityRequestedChanged)

public:
    static constexpr qint64 pollIntervalMs = 1500;

    // Reads both permissions and starts polling. The launcher opens the settings pages and starts the program
    // again.
    PermissionManager(PermissionBackend &backend, DesktopLauncher &launcher, DefaultsStore &store,
                      Scheduler &scheduler, QObject *parent = nullptr);

    bool screenRecording() const { return m_screenRecording; }
    bool accessibility() const { return m_accessibility; }
    bool screenRecordingRequested() const { return m_screenRecordingRequested; }
    bool accessibilityRequested() const { return m_accessibilityRequested; }
    void setScreenRecording(bool value);
    void setAccessibility(bool value);
    void setScreenRecordingRequested(bool value);
    void setAccessibilityRequested(bool value);

    // Reads both permissions again; assigns only what differs.
    void refresh() override;
    bool screenRecordingGranted() const override { return m_screenRecording; }
    QString screenRecordingImpossible() const override
    {
        return unavailableReason(PermissionBackend::Permission::screenRecording).value_or(QString());
    }
    // Restarts the 1.5 s poll; the previous one stops.
    void startPolling();

    // The first request of a permission shows only the system's prompt; a later one (in this run or an
    // earlier one) also opens its settings page when it is still missing.
    void requestScreenRecording();
    void requestAccessibility();

    // The session's settings page of a permission, where it has one.
    void openSettings(PermissionBackend::Permission permission);
    // Why this session can never grant the permission, none when it can.
    std::optional<QString> unavailableReason(PermissionBackend::Permission permission) const
    {
        return m_backend.unavailableReason(permission);
    }
    // Opens a parsable address; anything else does nothing.
    void openURL(const QString &address);
    // Starts a new instance a second from now, then asks this one to quit (quitRequested()); when no new
    // instance could be started, this one stays.
    void relaunchApp();

signals:
    void screenRecordingChanged();
    void accessibilityChanged();
    void screenRecordingRequestedChanged();
    void accessibilityRequestedChanged();
    // The ordinary quit path should run (it may still be cancelled by an editor with unsaved changes).
    void quitRequested();

private:
    void request(PermissionBackend::Permission permission, QStringView key,
                 void (PermissionManager::*setRequested)(bool));
    void scheduleTick(quint64 generation);

    PermissionBackend &m_backend;
    DesktopLauncher &m_launcher;
    DefaultsStore &m_store;
    Scheduler &m_scheduler;
    quint64 m_pollGeneration = 0;
    bool m_screenRecording = false;
    bool m_accessibility = false;
    bool m_screenRecordingRequested = false;
    bool m_accessibilityRequested = false;
};

} // namespace quillo
