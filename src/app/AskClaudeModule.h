// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AskClaudeService.h"

#include <memory>

namespace quillo {

class WindowSystem;

// Builds Ask Claude over the maker's server and the desktop's keyring (for the account key); the service
// owns both.
namespace AskClaudeModule {

struct Needs
{
    WindowSystem &windows;
};

std::unique_ptr<AskClaudeService> make(const Needs &needs);

} // namespace AskClaudeModule

} // namespace quillo
