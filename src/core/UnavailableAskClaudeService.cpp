// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableAskClaudeService.h"

namespace quillo {

QWidget *UnavailableAskClaudeService::makeAskClaude(const QImage &image, double scale)
{
    (void)image;
    (void)scale;
    m_notice.note();
    return nullptr;
}

QFuture<std::optional<ClaudeUsage>> UnavailableAskClaudeService::fetchUsage()
{
    return QtFuture::makeReadyFuture(std::optional<ClaudeUsage>());
}

} // namespace quillo
