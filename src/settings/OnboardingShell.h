// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace quillo {

// What onboarding reaches outside the settings: the permission state and its requests, the conflicts with the
// desktop's screenshot keys, the all-in-one shortcut, and the application's end of onboarding. The
// composition root implements it over the shell's services; tests pass a double. Main thread only.
class OnboardingShell : public QObject
{
    Q_OBJECT

public:
    enum class Permission { screenRecording, accessibility };

    using QObject::QObject;

    virtual bool isGranted(Permission permission) const = 0;
    // Asked in this run and not granted since.
    virtual bool wasRequested(Permission permission) const = 0;
    virtual void request(Permission permission) = 0;
    // Why the session can never grant the permission (no desktop service for it); empty when it can.
    virtual QString unavailableReason(Permission) const { return {}; }
    // The system's settings page of the permission, where there is one.
    virtual void openSettings(Permission permission) = 0;
    // Starts the application anew and quits this instance.
    virtual void relaunch() = 0;

    // A global shortcut of ours collides with an enabled screenshot shortcut of the desktop, or is held by
    // another program.
    virtual bool hasShortcutConflict() const = 0;
    // A competing screenshot program runs; looks again at the running programs first.
    virtual bool competitorRunning() = 0;
    // The process name of that program as of the last look, empty when none.
    virtual QString runningCompetitor() const = 0;
    virtual void openShortcutSettings() = 0;

    // The recorder of the all-in-one shortcut; its messages (a refused key, a conflict) go to onMessage.
    virtual QWidget *makeAllInOneRecorder(QWidget *parent,
                                          std::function<void(const QString &)> onMessage) = 0;
    // Binds the all-in-one capture to chord at once, without a conflict check.
    virtual void setAllInOneShortcut(KeyChord chord) = 0;
    // Where the desktop binds keys to commands instead of letting us take them: the command that opens
    // All-In-One; empty where we bind keys ourselves.
    virtual QString allInOneCommand() const { return {}; }
    // Why Scrolling Capture cannot run in this session; empty when it can.
    virtual QString scrollingUnavailable() const { return {}; }
    // A chord as this desktop writes it ("Ctrl+Shift+5").
    virtual QString shortcutText(KeyChord chord) const = 0;

    // The application is quitting.
    virtual bool isTerminating() const = 0;
    // Stores that onboarding was finished and forgets the resume point.
    virtual void onboardingFinished() = 0;

signals:
    // A permission or a requested flag changed.
    void permissionsChanged();
    // The conflicts with the desktop's keys may have changed.
    void shortcutConflictChanged();
};

} // namespace quillo
