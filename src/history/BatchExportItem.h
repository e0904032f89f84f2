// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "history/BatchExport.h"
#include "history/BatchExportFile.h"

#include <QString>

namespace quillo {

// One item's file work, off the interface thread: a recording copied byte for byte, a screenshot decoded
// (under the allocation limit), sized and re-encoded. The content goes to an unnamed file in the target
// folder (BatchExportFile), which the run names when its turn comes; on any failure nothing is left behind
// and the Error says why.
struct BatchExportItem
{
    bool isVideo = false;
    QString source;
    QString folder;
    double scale = 1;
    BatchExport::Format format = BatchExport::Format::png;
    BatchExport::Size size = BatchExport::Size::original;
    qint64 maxWidth = 1600;
    double quality = 0.85;

    // The whole content, on disk, not yet named.
    Result<BatchExportFile> run() const;

private:
    Result<BatchExportFile> copy() const;
    Result<BatchExportFile> reencode() const;
};

} // namespace quillo
