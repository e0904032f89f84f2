// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AskClaudeService.h"

#include <memory>

namespace quillo {

class AccountKeyStore;
class WindowSystem;

// Builds Ask Claude over the maker's server; the service owns its client. The account key comes from the
// key store the uploads share.
namespace AskClaudeModule {

struct Needs
{
    WindowSystem &windows;
    AccountKeyStore &accountKey;
};

std::unique_ptr<AskClaudeService> make(const Needs &needs);

} // namespace AskClaudeModule

} // namespace quillo
