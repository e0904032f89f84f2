// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SoundEffects.h"

#include <QString>
#include <QStringList>

namespace quillo::test {

// Writes "shutter" and "alert" into the log as they are played.
class FakeSoundEffects final : public SoundEffects
{
public:
    explicit FakeSoundEffects(QStringList *log = nullptr) : m_log(log) {}

    void playShutterSound() override
    {
        ++shutters;
        note(QStringLiteral("shutter"));
    }
    void playAlert() override
    {
        ++alerts;
        note(QStringLiteral("alert"));
    }

    int shutters = 0;
    int alerts = 0;

private:
    void note(const QString &line)
    {
        if (m_log)
            *m_log << line;
    }

    QStringList *m_log;
};

} // namespace quillo::test
