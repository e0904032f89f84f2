// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class QObject;

namespace quillo {

// Lets the user pick the colour of one pixel anywhere on the screen. One pick at a time per sampler.
class ScreenColorSampler
{
public:
    // The picked colour as 0xRRGGBB, or none when the user cancelled or the screen could not be read.
    using Completion = std::function<void(std::optional<quint32>)>;

    virtual ~ScreenColorSampler() = default;

    // Answers exactly once, on the main thread, unless context is destroyed first. A pick asked for while
    // another runs cancels the earlier one.
    virtual void sample(QObject *context, Completion done) = 0;
};

} // namespace quillo
