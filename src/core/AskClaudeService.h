// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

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
};

} // namespace quillo
