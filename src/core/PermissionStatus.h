// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace quillo {

// Whether screen recording is granted, as the capture and the shortcuts check it before they start.
// Implemented by the permission manager; main thread only.
class PermissionStatus
{
public:
    virtual ~PermissionStatus() = default;

    // Reads the permissions again (a grant made a moment ago counts).
    virtual void refresh() = 0;
    virtual bool screenRecordingGranted() const = 0;
    // Why screen recording can never be granted in this session (no screenshot portal); empty when it can.
    virtual QString screenRecordingImpossible() const { return {}; }
};

} // namespace quillo
