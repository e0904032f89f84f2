// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AskClaudeService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Ask Claude is not part of this build: never available, and each request is noted once in the log.
class UnavailableAskClaudeService final : public AskClaudeService
{
    Q_OBJECT

public:
    using AskClaudeService::AskClaudeService;

    bool isAvailable() const override { return false; }
    bool hasServer() const override { return false; }
    QWidget *makeAskClaude(const QImage &image, double scale) override;
    QFuture<std::optional<ClaudeUsage>> fetchUsage() override;

private:
    UnavailableNotice m_notice{"Ask Claude"};
};

} // namespace quillo
