// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Updater.h"

#include "core/AssignIfChanged.h"
#include "core/GeneralPreferences.h"
#include "ui/Scheduler.h"

namespace quillo {

Updater::Updater(UpdateChecker *layer, GeneralPreferences &prefs, Scheduler &scheduler,
                 std::function<bool()> isIdle, QObject *parent)
    : QObject(parent), m_layer(layer), m_prefs(prefs), m_scheduler(scheduler), m_isIdle(std::move(isIdle))
{
}

void Updater::start()
{
    if (!m_layer || m_controller)
        return;
    m_controller = m_layer;
    m_controller->setDelegate(this);
    m_controller->setAutomaticallyDownloadsUpdates(m_prefs.autoUpdate());
    connect(&m_prefs, &GeneralPreferences::autoUpdateChanged, this,
            [this] { m_controller->setAutomaticallyDownloadsUpdates(m_prefs.autoUpdate()); });
    m_controller->start();
}

void Updater::checkForUpdates()
{
    if (m_controller)
        m_controller->checkForUpdates();
}

void Updater::setUpdateAvailable(bool value)
{
    assignIfChanged(m_updateAvailable, value, this, &Updater::updateAvailableChanged);
}

void Updater::didFindValidUpdate()
{
    setUpdateAvailable(true);
}

void Updater::didNotFindUpdate()
{
    setUpdateAvailable(false);
}

bool Updater::willInstallOnQuit(std::function<void()> installNow)
{
    return keepInstallAndWait(std::move(installNow));
}

bool Updater::keepInstallAndWait(std::function<void()> installNow)
{
    m_pendingInstall = std::move(installNow);
    // A newer generation silences the ticks of the previous timer.
    scheduleRetry(++m_retryGeneration);
    installIfIdle();
    return true;
}

void Updater::scheduleRetry(quint64 generation)
{
    m_scheduler.schedule(idleRetryMs, this, [this, generation] {
        if (generation != m_retryGeneration)
            return;
        installIfIdle();
        if (generation == m_retryGeneration)
            scheduleRetry(generation);
    });
}

void Updater::installIfIdle()
{
    if (!m_pendingInstall || (m_isIdle && !m_isIdle()))
        return;
    std::function<void()> install = std::exchange(m_pendingInstall, {});
    ++m_retryGeneration;
    install();
}

} // namespace quillo
