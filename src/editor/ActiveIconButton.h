// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Spring.h"
#include "ui/StyledButton.h"

#include <memory>
#include <optional>

namespace quillo {

// An icon button of the chrome whose active look (the accent tint, or another given one such as a selected
// tool's white symbol) can cross-fade on a spring, as the crop bar's snap switch, the toolbar's background
// command and its tools do. Its style stays an IconButtonStyle that reports the state it is heading to.
class ActiveIconButton : public StyledButton
{
    Q_OBJECT
    Q_PROPERTY(qreal activeProgress READ activeProgress WRITE setActiveProgress)
public:
    ActiveIconButton(qreal size, const QString &text, QWidget *parent = nullptr,
                     std::unique_ptr<ButtonStyle> activeLook = nullptr);

    bool isActive() const;
    // The new state at once without a spring; with one, the tint moves there (the quick spring under
    // Reduce Motion).
    void setActive(bool active, const std::optional<Spring> &motion = std::nullopt);
    qreal activeProgress() const { return m_activeProgress; }
    void setActiveProgress(qreal progress);

private:
    qreal m_activeProgress = 0;
};

} // namespace quillo
