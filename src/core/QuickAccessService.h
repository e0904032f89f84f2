// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <memory>

namespace quillo {

class CaptureResult;

// The Quick Access thumbnails.
class QuickAccessService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // A new card for a finished capture or recording.
    virtual void show(std::shared_ptr<CaptureResult> result) = 0;

    // A thumbnail was closed and can still be brought back.
    virtual bool hasRecentlyClosed() const = 0;
    virtual void restoreLastClosed() = 0;

    // At least one card is on screen, holding its capture's pictures.
    virtual bool hasCards() const { return false; }

signals:
    void recentlyClosedChanged();
    void hasCardsChanged();
};

} // namespace quillo
