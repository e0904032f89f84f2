// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace quillo {

// Shared by an export's worker and its window: the frames written of the total, and the user's cancel,
// which the worker reads before every frame.
struct ExportProgress
{
    std::atomic<int> framesWritten{0};
    std::atomic<int> frameCount{0}; // 0 until the export knows it
    std::atomic_bool cancelled{false};

    // 0 to 1.
    double fraction() const
    {
        const int count = frameCount.load();
        return count > 0 ? double(framesWritten.load()) / count : 0.0;
    }
};

} // namespace quillo
