// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>

namespace quillo {

// How a kit button looks: its fills at rest, hovered and pressed, its label, its size and how it
// shows a disabled state. StyledButton does the drawing and the animation between fills.
class ButtonStyle
{
public:
    struct Fills
    {
        QColor rest;
        QColor hovered;
        QColor pressed;
    };

    virtual ~ButtonStyle() = default;
    virtual Fills fills() const = 0;
    virtual qreal cornerRadius() const = 0;
    virtual QFont labelFont() const = 0;
    virtual QColor labelColor() const = 0;
    virtual QSizeF sizeFor(const QSizeF &labelSize) const = 0;
    virtual qreal disabledOpacity() const { return 0.45; }
    virtual qreal pressedScale() const { return 1.0; }
    // Extra brightness (0...1 added to each channel) for a hovered, enabled, unpressed button.
    virtual qreal hoverBrightness() const { return 0; }

    qreal opacity(bool enabled) const { return enabled ? 1.0 : disabledOpacity(); }
    // The fill for a state, with hover and press amounts between 0 and 1.
    QColor background(qreal hoverProgress, qreal pressProgress) const;
    qreal brightness(bool enabled, qreal hoverProgress, qreal pressProgress) const;
};

} // namespace quillo
