// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/UpdateChecker.h"

#include <QObject>

#include <functional>

namespace quillo {

class GeneralPreferences;
class Scheduler;

// The application's side of updates: starts the update layer with the user's choice of automatic downloads,
// publishes whether an update is available, and holds an update that is ready until the application is idle,
// retrying every 60 s, so that nothing interrupts a recording, an open editor or a pin. Main thread only.
class Updater : public QObject, public UpdateCheckerDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)

public:
    static constexpr qint64 idleRetryMs = 60 * 1000;

    // layer may be null (no release feed in this build): then the updater never starts anything and offers no
    // check. isIdle is the application's idle test.
    Updater(UpdateChecker *layer, GeneralPreferences &prefs, Scheduler &scheduler,
            std::function<bool()> isIdle, QObject *parent = nullptr);

    bool updateAvailable() const { return m_updateAvailable; }
    // Whether this build can check for updates at all (it has a release feed).
    bool canCheck() const { return m_layer != nullptr; }
    // The started layer, null before start() or without a layer.
    UpdateChecker *controller() const { return m_controller; }
    bool hasPendingInstall() const { return bool(m_pendingInstall); }

    void start();
    // A check the user asked for; nothing without a controller.
    void checkForUpdates();
    void installIfIdle();
    bool keepInstallAndWait(std::function<void()> installNow);

    void didFindValidUpdate() override;
    void didNotFindUpdate() override;
    bool willInstallOnQuit(std::function<void()> installNow) override;

signals:
    void updateAvailableChanged();

private:
    void setUpdateAvailable(bool value);
    void scheduleRetry(quint64 generation);

    UpdateChecker *m_layer;
    GeneralPreferences &m_prefs;
    Scheduler &m_scheduler;
    std::function<bool()> m_isIdle;
    bool m_updateAvailable = false;
    UpdateChecker *m_controller = nullptr;
    std::function<void()> m_pendingInstall;
    quint64 m_retryGeneration = 0;
};

} // namespace quillo
