// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/OnboardingShell.h"

#include <QKeySequence>
#include <QList>
#include <QPushButton>

#include <functional>

namespace quillo::test {

// Onboarding's outside world as the test sets it: permission states that change when the test says so,
// requests and openings recorded, and a recorder stand-in whose messages the test sends.
class FakeOnboardingShell final : public OnboardingShell
{
public:
    bool isGranted(Permission permission) const override { return granted[int(permission)]; }
    bool wasRequested(Permission permission) const override { return requested[int(permission)]; }
    void request(Permission permission) override
    {
        requests << permission;
        requested[int(permission)] = true;
        granted[int(permission)] = grantOnRequest;
        emit permissionsChanged();
    }
    QString unavailableReason(Permission permission) const override { return unavailable[int(permission)]; }
    QString allInOneCommand() const override { return allInOneCommandLine; }
    QString scrollingUnavailable() const override { return scrollingReason; }
    void openSettings(Permission permission) override { settingsOpened << permission; }
    void relaunch() override { ++relaunches; }
    bool hasShortcutConflict() const override { return conflict; }
    bool competitorRunning() override { return competitor; }
    QString runningCompetitor() const override { return competitor ? competitorName : QString(); }
    void openShortcutSettings() override { ++shortcutSettingsOpened; }
    QWidget *makeAllInOneRecorder(QWidget *parent, std::function<void(const QString &)> onMessage) override
    {
        auto *recorder = new QPushButton(QStringLiteral("recorder"), parent);
        recorderMessage = std::move(onMessage);
        return recorder;
    }
    void setAllInOneShortcut(KeyChord chord) override { allInOne << chord; }
    QString shortcutText(KeyChord chord) const override
    {
        return QKeySequence(QKeyCombination(chord.modifiers, chord.key)).toString(QKeySequence::PortableText);
    }
    bool isTerminating() const override { return terminating; }
    void onboardingFinished() override { ++finished; }

    void setGranted(Permission permission, bool value)
    {
        granted[int(permission)] = value;
        emit permissionsChanged();
    }
    void setConflict(bool value)
    {
        conflict = value;
        emit shortcutConflictChanged();
    }

    bool granted[2] = {true, true};
    QString unavailable[2];
    QString allInOneCommandLine;
    QString scrollingReason;
    bool requested[2] = {false, false};
    bool grantOnRequest = false;
    bool conflict = false;
    bool competitor = false;
    QString competitorName = QStringLiteral("shotgrabber");
    bool terminating = false;
    QList<Permission> requests;
    QList<Permission> settingsOpened;
    int relaunches = 0;
    int shortcutSettingsOpened = 0;
    int finished = 0;
    QList<KeyChord> allInOne;
    std::function<void(const QString &)> recorderMessage;
};

} // namespace quillo::test
