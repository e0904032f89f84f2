// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsWindows.h"

#include "core/Preferences.h"
#include "settings/OnboardingModel.h"
#include "settings/OnboardingShell.h"
#include "settings/OnboardingWindowController.h"
#include "settings/PathControl.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsWindowController.h"

#include <QDir>

namespace quillo {

SettingsWindows::SettingsWindows(Dependencies dependencies, QObject *parent)
    : SettingsWindowService(parent), m_prefs(dependencies.prefs), m_store(dependencies.store),
      m_scheduler(dependencies.scheduler), m_shell(std::move(dependencies.shell)),
      m_onboardingShell(std::move(dependencies.onboarding))
{
}

SettingsWindows::~SettingsWindows() = default;

bool SettingsWindows::showSettings(std::optional<SettingsTab> tab)
{
    if (!m_settings)
        m_settings = std::make_unique<SettingsWindowController>(m_prefs, m_store, m_scheduler, *m_shell);
    m_settings->show(tab);
    return true;
}

bool SettingsWindows::showOnboarding(std::optional<OnboardingStep> step)
{
    if (!m_onboardingShell)
        return false;
    OnboardingShell &shell = *m_onboardingShell;
    if (!m_onboarding) {
        const QString folder = PathControl::displayPath(m_prefs.capture().exportLocation(), QDir::homePath());
        m_onboarding =
            std::make_unique<OnboardingWindowController>(m_store, shell, m_prefs.capture(), folder, [this] {
                m_onboardingShell->onboardingFinished();
                // Called from the window's own close: it goes once the event is done.
                m_onboarding.release()->deleteLater();
            });
        OnboardingWindowController *window = m_onboarding.get();
        connect(window, &OnboardingWindowController::closed, this,
                [this, window] { m_shell->noteWindowClosed(window); });
    }
    OnboardingModel &model = m_onboarding->model();
    model.setSteps(OnboardingModel::makeSteps(shell.hasShortcutConflict(), shell.competitorRunning()));
    if (step)
        model.setStep(*step);
    m_shell->noteWindowOpened(m_onboarding.get());
    m_onboarding->show();
    m_onboarding->raise();
    m_onboarding->activateWindow();
    return true;
}

} // namespace quillo
