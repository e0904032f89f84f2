// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace quillo {

// Sets QUILLO_REDUCE_MOTION for a scope and restores it afterwards.
class ReduceMotionScope
{
public:
    explicit ReduceMotionScope(bool on)
        : m_saved(qgetenv("QUILLO_REDUCE_MOTION")), m_had(qEnvironmentVariableIsSet("QUILLO_REDUCE_MOTION"))
    {
        qputenv("QUILLO_REDUCE_MOTION", on ? "1" : "0");
    }
    ~ReduceMotionScope()
    {
        if (m_had)
            qputenv("QUILLO_REDUCE_MOTION", m_saved);
        else
            qunsetenv("QUILLO_REDUCE_MOTION");
    }
    // "0" would read as true.
    ReduceMotionScope(const char *) = delete;
    ReduceMotionScope(const ReduceMotionScope &) = delete;
    ReduceMotionScope &operator=(const ReduceMotionScope &) = delete;

private:
    QByteArray m_saved;
    bool m_had;
};

} // namespace quillo
