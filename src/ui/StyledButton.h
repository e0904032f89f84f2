// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ButtonStyle.h"
#include "ui/KitButton.h"

#include <memory>

namespace quillo {

// A push button drawn by one of the kit's button styles, with a text or a symbol as its label.
class StyledButton : public KitButton
{
    Q_OBJECT
public:
    // Between the symbol and the text of a titled symbol.
    static constexpr qreal symbolSpacing = 5;

    StyledButton(std::unique_ptr<ButtonStyle> style, const QString &text, QWidget *parent = nullptr);

    const ButtonStyle &buttonStyle() const { return *m_style; }
    void setButtonStyle(std::unique_ptr<ButtonStyle> style);
    // A symbol name from IconLibrary shown in place of the text; empty for a text label. A button
    // without text is named after the symbol's meaning for assistive technology.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // Shows the symbol and the text side by side (a titled toolbar command) instead of either alone.
    bool showsTitleAndSymbol() const { return m_titleAndSymbol; }
    void setShowsTitleAndSymbol(bool both);
    // Room added on each side of the label, inside the style's own size rules.
    void setLabelPadding(qreal padding);

    // What is drawn right now (opacity, scale and fill), exposed for checks of the style rules.
    qreal currentOpacity() const;
    qreal currentScale() const;
    QColor currentFill() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    qreal focusRingRadius() const override;

private:
    QSizeF labelSize() const;

    std::unique_ptr<ButtonStyle> m_style;
    QString m_symbol;
    bool m_titleAndSymbol = false;
    qreal m_labelPadding = 0;
    // The accessible name this button gave itself from its symbol; a name set by the caller wins.
    QString m_symbolName;
};

} // namespace quillo
