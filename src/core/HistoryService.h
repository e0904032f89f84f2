// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

namespace quillo {

// The capture history.
class HistoryService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Opens the history window; also prunes and indexes the history.
    virtual void showHistory() = 0;
};

} // namespace quillo
