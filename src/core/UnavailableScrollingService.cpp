// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableScrollingService.h"

namespace quillo {

void UnavailableScrollingService::startScrolling(quint32, const QRectF &)
{
    m_notice.note();
}

} // namespace quillo
