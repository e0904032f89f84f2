// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureResult.h"

#include <QFuture>

#include <memory>

namespace quillo {

// One step that changes a fresh capture in place (usually by replacing its image). It cannot fail: a
// processor that cannot do its work leaves the result as it was. The future finishes when the change is
// made; the result is only touched on the main thread.
class PostProcessor
{
public:
    virtual ~PostProcessor() = default;
    virtual QFuture<void> process(const std::shared_ptr<CaptureResult> &result) = 0;
    // Tells the user what process() did to this result, if anything. The pipeline calls it once the capture's
    // file is written (at once where none is): a notice's window made and painted first held up the write.
    virtual void announce(const std::shared_ptr<CaptureResult> &) {}
};

} // namespace quillo
