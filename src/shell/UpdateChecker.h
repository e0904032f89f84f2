// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace quillo {

// What an update layer reports back, on the main thread.
class UpdateCheckerDelegate
{
public:
    virtual ~UpdateCheckerDelegate() = default;
    virtual void didFindValidUpdate() = 0;
    virtual void didNotFindUpdate() = 0;
    // An update is ready for the moment the application quits; installNow finishes it at once. True: the
    // application takes charge and calls installNow when it suits it.
    virtual bool willInstallOnQuit(std::function<void()> installNow) = 0;
};

// The update layer the update controller drives: it checks on its own schedule once started, and reports to
// its delegate.
class UpdateChecker
{
public:
    virtual ~UpdateChecker() = default;

    virtual void setDelegate(UpdateCheckerDelegate *delegate) = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool automatic) = 0;
    virtual void start() = 0;
    // A check the user asked for: its outcome is always shown to the user.
    virtual void checkForUpdates() = 0;
};

} // namespace quillo
