// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PermissionsStep.h"

#include "settings/OnboardingShell.h"
#include "settings/PermissionCard.h"
#include "settings/SettingsText.h"
#include "settings/StepHeader.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {

using Permission = OnboardingShell::Permission;

PermissionsStep::PermissionsStep(OnboardingShell &shell, QWidget *parent) : QWidget(parent), m_shell(shell)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(
        new StepHeader(QStringLiteral("lock.shield"), tr("Allow screen access"),
                       tr("Your desktop may ask once. Nothing leaves this computer unless you upload "
                          "it or ask Claude.")));
    auto *cards = new QVBoxLayout;
    cards->setSpacing(10);
    m_screen = new PermissionCard(QStringLiteral("rectangle.dashed.badge.record"), tr("Screen Recording"),
                                  tr("Required to capture the screen and windows."), false);
    m_accessibility =
        new PermissionCard(QStringLiteral("accessibility"), tr("Accessibility"),
                           tr("Required so Scrolling Capture can scroll the page for you."), false);
    cards->addWidget(m_screen);
    cards->addWidget(m_accessibility);
    layout->addLayout(cards);
    m_unavailable = new SettingsText(QString(), Theme::captionFont(), &Theme::textSecondary);
    m_unavailable->setWordWrap(true);
    layout->addWidget(m_unavailable);
    m_troubleshooting = makeTroubleshooting();
    layout->addWidget(m_troubleshooting);
    layout->addStretch(1);

    connect(m_screen, &PermissionCard::grantRequested, this,
            [this] { m_shell.request(Permission::screenRecording); });
    connect(m_screen, &PermissionCard::openSettingsRequested, this,
            [this] { m_shell.openSettings(Permission::screenRecording); });
    connect(m_accessibility, &PermissionCard::grantRequested, this,
            [this] { m_shell.request(Permission::accessibility); });
    connect(m_accessibility, &PermissionCard::openSettingsRequested, this,
            [this] { m_shell.openSettings(Permission::accessibility); });
    connect(&m_shell, &OnboardingShell::permissionsChanged, this, &PermissionsStep::showState);
    showState();
}

QWidget *PermissionsStep::makeTroubleshooting()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *restartRow = new QHBoxLayout;
    restartRow->setSpacing(10);
    auto *already =
        new SettingsText(tr("Already allowed it in your desktop's settings? Restart Quillo to apply it."),
                         Theme::captionFont(), &Theme::textSecondary);
    already->setWordWrap(true);
    restartRow->addWidget(already, 1);
    auto *restart = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Restart Quillo"));
    connect(restart, &QAbstractButton::clicked, this, [this] { m_shell.relaunch(); });
    restartRow->addWidget(restart);
    layout->addLayout(restartRow);
    auto *still =
        new SettingsText(tr("Still not working? In your desktop's settings, remove Quillo's permission, "
                            "then press Grant again."),
                         Theme::captionFont(), &Theme::textSecondary);
    still->setWordWrap(true);
    layout->addWidget(still);
    return block;
}

void PermissionsStep::showState()
{
    const bool screen = m_shell.isGranted(Permission::screenRecording);
    const bool accessibility = m_shell.isGranted(Permission::accessibility);
    const bool screenAsked = m_shell.wasRequested(Permission::screenRecording);
    const bool accessibilityAsked = m_shell.wasRequested(Permission::accessibility);
    m_screen->setState(screen, screenAsked);
    m_accessibility->setState(accessibility, accessibilityAsked);
    // A session without the desktop's service: Grant could never work, and a restart does not help either.
    const QString reason = screen ? QString() : m_shell.unavailableReason(Permission::screenRecording);
    // Scrolling Capture is what Accessibility is asked for: where it cannot run, the card would promise it.
    const QString scrolling = m_shell.scrollingUnavailable();
    m_accessibility->setVisible(scrolling.isEmpty());
    QStringList notes{reason, scrolling};
    notes.removeAll(QString());
    m_unavailable->setText(notes.join(u'\n'));
    m_unavailable->setVisible(!notes.isEmpty());
    m_screen->grantButton()->setEnabled(reason.isEmpty());
    m_troubleshooting->setVisible(reason.isEmpty() &&
                                  ((screenAsked && !screen) || (accessibilityAsked && !accessibility)));
}

} // namespace quillo
