// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CaptureFailure.h"

#include <functional>
#include <optional>

namespace quillo {

// A value, or the failure that prevented it.
template <typename T> struct CaptureOutcome
{
    std::optional<T> value;
    std::optional<CaptureFailure> failure;

    bool ok() const { return value.has_value(); }
    static CaptureOutcome success(T value) { return {std::move(value), std::nullopt}; }
    static CaptureOutcome failed(CaptureFailure failure) { return {std::nullopt, std::move(failure)}; }
};

// Capture operations may finish later (a portal answers asynchronously); each calls its completion
// exactly once, on the main thread.
template <typename T> using CaptureCompletion = std::function<void(CaptureOutcome<T>)>;

} // namespace quillo
