// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExport.h"

#include <QString>

namespace quillo {

// One item's file work, off the interface thread: a recording copied byte for byte, a screenshot decoded
// (under the allocation limit), sized and re-encoded. The destination is a name already reserved (an empty
// file); the content replaces it atomically, and on any failure the reservation is removed, so a failed
// item leaves nothing behind, never a truncated file.
struct BatchExportItem
{
    bool isVideo = false;
    QString source;
    QString destination;
    double scale = 1;
    BatchExport::Format format = BatchExport::Format::png;
    BatchExport::Size size = BatchExport::Size::original;
    qint64 maxWidth = 1600;
    double quality = 0.85;

    // Whether the file was written.
    bool run() const;

private:
    bool copy() const;
    bool reencode() const;
};

} // namespace quillo
