// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailablePinService.h"

namespace quillo {

void UnavailablePinService::openPin(const QImage &image, std::optional<QRectF> screenRect, double scale,
                                    std::optional<QUuid> historyID)
{
    (void)image;
    (void)screenRect;
    (void)scale;
    (void)historyID;
    m_notice.note();
}

} // namespace quillo
