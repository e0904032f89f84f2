// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wayland/ActiveOutput.h"

#include <QByteArray>

namespace quillo {

// sway's focused output, asked over its IPC socket (GET_OUTPUTS) each time: the output of the focused
// workspace, where the user last clicked, typed or moved the focus. A socket that is not the current
// user's, or an answer that is late or malformed, tells nothing.
class SwayActiveOutput final : public ActiveOutput
{
public:
    explicit SwayActiveOutput(QString socketPath);

    std::optional<QString> name() const override;

    // The focused output's name in a GET_OUTPUTS reply's JSON.
    static std::optional<QString> focusedIn(const QByteArray &outputs);

private:
    QString m_socketPath;
};

} // namespace quillo
