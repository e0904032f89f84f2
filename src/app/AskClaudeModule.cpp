// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AskClaudeModule.h"

#include "services/ApiClient.h"
#include "services/ApiEndpoint.h"
#include "services/ClaudeClient.h"
#include "services/ClaudeService.h"

namespace quillo::AskClaudeModule {

std::unique_ptr<AskClaudeService> make(const Needs &needs)
{
    auto *api = new ApiClient(ApiEndpoint::current());
    auto *client = new ClaudeClient(*api, needs.accountKey);
    auto service = std::make_unique<ClaudeService>(*client, needs.windows);
    // The service holds the client by reference; its children go with it.
    for (QObject *part : {static_cast<QObject *>(api), static_cast<QObject *>(client)})
        part->setParent(service.get());
    return service;
}

} // namespace quillo::AskClaudeModule
