// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DesktopLauncher.h"

#include <QStringList>
#include <QUrl>

namespace quillo::test {

// Keeps the addresses it is handed and counts the new starts asked for (also noted in the log, when given,
// so that a test can check the order against other doubles); nothing is opened or started.
class FakeDesktopLauncher final : public DesktopLauncher
{
public:
    explicit FakeDesktopLauncher(QStringList *log = nullptr) : m_log(log) {}

    bool openUrl(const QUrl &url) override
    {
        opened << url.toString();
        return true;
    }
    bool startNewInstance() override
    {
        ++starts;
        if (m_log)
            *m_log << QStringLiteral("start");
        return startSucceeds;
    }

    QStringList opened;
    int starts = 0;
    bool startSucceeds = true;

private:
    QStringList *m_log;
};

} // namespace quillo::test
