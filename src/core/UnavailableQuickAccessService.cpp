// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableQuickAccessService.h"

namespace quillo {

void UnavailableQuickAccessService::show(std::shared_ptr<CaptureResult> result)
{
    (void)result;
    m_notice.note();
}

bool UnavailableQuickAccessService::hasRecentlyClosed() const
{
    return false;
}

void UnavailableQuickAccessService::restoreLastClosed()
{
    m_notice.note();
}

} // namespace quillo
