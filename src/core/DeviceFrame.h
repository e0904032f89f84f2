// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

#include <span>

namespace quillo {

// Device mock-up drawn around a screenshot; none draws no device (like an absent device).
enum class DeviceFrame { none, automatic, macBook, iPhone, iPad, browser };

// The stored raw values, in declared order: "None", "Auto", "MacBook", "iPhone", "iPad", "Browser".
std::span<const LabelEntry<DeviceFrame>> labelTable(DeviceFrame);

size_t qHash(DeviceFrame frame, size_t seed = 0) noexcept;

} // namespace quillo
