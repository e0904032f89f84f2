// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CaptureFailure.h"

namespace quillo {

QString CaptureFailure::message(Error error)
{
    switch (error) {
    case Error::noDisplay:
        return QStringLiteral("The display is no longer connected.");
    case Error::noWindow:
        return QStringLiteral("The window is no longer available.");
    case Error::permission:
        return QStringLiteral("Screen Recording permission is missing.");
    }
    return {};
}

} // namespace quillo
