// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopLauncher.h"

#include <QString>

namespace quillo {

// Addresses go to the desktop's handler (xdg-open through Qt); a new instance is started by a detached
// /bin/sh that waits a second and then runs the program.
class LinuxDesktopLauncher final : public DesktopLauncher
{
public:
    // program: the executable a new instance runs.
    explicit LinuxDesktopLauncher(QString program);

    bool openUrl(const QUrl &url) override;
    bool startNewInstance() override;

private:
    QString m_program;
};

} // namespace quillo
