// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/GreyRows.h"

#include <atomic>

namespace quillo {

// Another reader's rows until stop turns true; from then on every read fails, so that a reading asked to
// stop (the agent quitting) takes no next band, whatever thread would have read it.
class StoppableGreyRows final : public GreyRows
{
public:
    StoppableGreyRows(GreyRows &rows, const std::atomic<bool> &stop) : m_rows(rows), m_stop(stop) {}

    int width() const override { return m_rows.width(); }
    int height() const override { return m_rows.height(); }
    Result<int> read(uchar *into, qsizetype bytesPerLine, int count) override;

private:
    GreyRows &m_rows;
    const std::atomic<bool> &m_stop;
};

} // namespace quillo
