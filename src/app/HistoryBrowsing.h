// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

namespace quillo {

class HistoryService;

// The history as the settings offer it: the window and its search, which the store alone does not give.
// Available only while the history service has a window to show.
class HistoryBrowsing final : public Service
{
    Q_OBJECT

public:
    // history must outlive this object.
    explicit HistoryBrowsing(HistoryService &history, QObject *parent = nullptr);

    bool isAvailable() const override;

private:
    HistoryService &m_history;
};

} // namespace quillo
