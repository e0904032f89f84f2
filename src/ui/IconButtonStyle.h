// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ButtonStyle.h"

namespace quillo {

// The square toolbar and HUD button; active stands for a state that is on (a selected tool).
class IconButtonStyle : public ButtonStyle
{
public:
    explicit IconButtonStyle(qreal size = 28, bool active = false);

    Fills fills() const override;
    qreal cornerRadius() const override { return 8; }
    QFont labelFont() const override;
    QColor labelColor() const override;
    QSizeF sizeFor(const QSizeF &labelSize) const override;
    qreal disabledOpacity() const override { return 0.4; }
    qreal pressedScale() const override { return 0.94; }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

private:
    qreal m_size;
    bool m_active;
};

} // namespace quillo
