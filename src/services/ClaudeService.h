// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AskClaudeService.h"

#include <QList>
#include <QPointer>

namespace quillo {

class ClaudeApi;
class WindowSystem;

// Ask Claude over the maker's server: a new window, with a conversation of its own, for each image, and
// the quota for the settings. The windows it made go before it does.
class ClaudeService final : public AskClaudeService
{
    Q_OBJECT

public:
    ClaudeService(ClaudeApi &api, WindowSystem &windowSystem, QObject *parent = nullptr);
    // Closes the windows still open: they reach the client.
    ~ClaudeService() override;

    bool isAvailable() const override { return hasServer(); }
    bool hasServer() const override;
    QWidget *makeAskClaude(const QImage &image, double scale) override;
    QFuture<std::optional<ClaudeUsage>> fetchUsage() override;

private:
    ClaudeApi &m_api;
    WindowSystem &m_windowSystem;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace quillo
