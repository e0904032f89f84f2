// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quillo::test {

// Sets QUILLO_REDUCE_MOTION for one test and restores it afterwards.
class ReduceMotionScope
{
public:
    explicit ReduceMotionScope(const char *value)
        : m_saved(qgetenv("QUILLO_REDUCE_MOTION")), m_had(qEnvironmentVariableIsSet("QUILLO_REDUCE_MOTION"))
    {
        qputenv("QUILLO_REDUCE_MOTION", value);
    }
    ~ReduceMotionScope()
    {
        if (m_had)
            qputenv("QUILLO_REDUCE_MOTION", m_saved);
        else
            qunsetenv("QUILLO_REDUCE_MOTION");
    }
    ReduceMotionScope(const ReduceMotionScope &) = delete;
    ReduceMotionScope &operator=(const ReduceMotionScope &) = delete;

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace quillo::test
