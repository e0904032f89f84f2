// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailablePinService.h"

namespace quillo {

void UnavailablePinService::pinImage(const QImage &image, std::optional<QRectF> screenRect, double scale)
{
    (void)image;
    (void)screenRect;
    (void)scale;
    m_notice.note();
}

} // namespace quillo
