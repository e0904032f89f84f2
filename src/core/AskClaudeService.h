// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"
#include "core/Service.h"

#include <QFuture>

#include <optional>

class QImage;
class QWidget;

namespace quillo {

// Questions about an image, asked in the Ask Claude window.
class AskClaudeService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // An unshown Ask Claude window about the image (the shell shows, registers and tracks it); null when
    // there is none.
    virtual QWidget *makeAskClaude(const QImage &image, double scale) = 0;
    // False in a build made without the maker's server: nothing can be asked (isAvailable() is false too).
    virtual bool hasServer() const = 0;
    // The question quota as the server reports it now; none when it cannot be had. Never fails.
    virtual QFuture<std::optional<ClaudeUsage>> fetchUsage() = 0;
};

} // namespace quillo
