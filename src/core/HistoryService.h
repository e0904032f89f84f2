// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QList>
#include <QUuid>

namespace quillo {

// The capture history.
class HistoryService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Opens the history window; also prunes and indexes the history.
    virtual void showHistory() = 0;
    // An item's pinned flag (pinned items survive pruning); an unknown id changes nothing.
    virtual void setPinned(const QUuid &id, bool pinned) = 0;
    // The ids of the items marked pinned.
    virtual QList<QUuid> pinnedItems() const = 0;
};

} // namespace quillo
