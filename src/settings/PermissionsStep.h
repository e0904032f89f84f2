// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

namespace quillo {

class OnboardingShell;
class PermissionCard;

// Screen recording and accessibility, each on its card, with help below while a request has not led to a
// grant. It follows the permission state as it changes.
class PermissionsStep : public QWidget
{
    Q_OBJECT

public:
    explicit PermissionsStep(OnboardingShell &shell, QWidget *parent = nullptr);

    PermissionCard *screenRecordingCard() const { return m_screen; }
    PermissionCard *accessibilityCard() const { return m_accessibility; }
    QWidget *troubleshooting() const { return m_troubleshooting; }
    // Why the session cannot grant screen recording at all; hidden when it can.
    QLabel *unavailableReason() const { return m_unavailable; }

private:
    void showState();
    QWidget *makeTroubleshooting();

    OnboardingShell &m_shell;
    PermissionCard *m_screen;
    PermissionCard *m_accessibility;
    QWidget *m_troubleshooting;
    QLabel *m_unavailable;
};

} // namespace quillo
