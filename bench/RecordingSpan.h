// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>

namespace quillo {

// Seconds each recording case records: QUILLO_RECORDING_BENCH_SECONDS, 10 by default.
inline int recordingBenchSeconds()
{
    return std::max(1, qEnvironmentVariableIntValue("QUILLO_RECORDING_BENCH_SECONDS") ?: 10);
}

} // namespace quillo
