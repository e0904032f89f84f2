// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableHistoryService.h"

namespace quillo {

void UnavailableHistoryService::showHistory()
{
    m_notice.note();
}

} // namespace quillo
