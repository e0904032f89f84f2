// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/ClaudeService.h"

#include "services/AskClaudeModel.h"
#include "services/AskClaudeWindow.h"
#include "services/ClaudeApi.h"

namespace quillo {

ClaudeService::ClaudeService(ClaudeApi &api, WindowSystem &windowSystem, QObject *parent)
    : AskClaudeService(parent), m_api(api), m_windowSystem(windowSystem)
{
}

ClaudeService::~ClaudeService()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows))
        delete window.data();
}

QWidget *ClaudeService::makeAskClaude(const QImage &image, double scale)
{
    if (image.isNull())
        return nullptr;
    m_windows.removeIf([](const QPointer<QWidget> &window) { return window.isNull(); });
    auto *window = new AskClaudeWindow(new AskClaudeModel(image, scale, m_api), m_windowSystem);
    m_windows << window;
    return window;
}

bool ClaudeService::hasServer() const
{
    return m_api.hasServer();
}

QFuture<std::optional<ClaudeUsage>> ClaudeService::fetchUsage()
{
    return m_api.fetchUsage();
}

} // namespace quillo
