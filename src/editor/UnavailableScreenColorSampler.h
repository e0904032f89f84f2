// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenColorSampler.h"

#include <QObject>
#include <QPointer>

namespace quillo {

// Where the screen cannot be read: every pick ends at once as cancelled, so the eyedropper leaves no
// state behind.
class UnavailableScreenColorSampler final : public ScreenColorSampler
{
public:
    void sample(QObject *context, Completion done) override
    {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
    }
};

} // namespace quillo
