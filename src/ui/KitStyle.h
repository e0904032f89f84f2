// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace quillo {

// The application style with the kit's own rules on top, so that Qt's standard controls look and
// behave like the kit's: check boxes are the kit's box, a click on a slider's track puts the knob
// where the click was (and goes on as a drag), and keyboard focus shows the kit's ring.
class KitStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // baseStyle: a style key ("Fusion"); empty for the application's current style.
    explicit KitStyle(const QString &baseStyle = {});

    // One instance for controls that need the kit's rules whatever the application's style is.
    static KitStyle *shared();

    // The ring around a control that has keyboard focus, inside the given outline.
    static void paintFocusRing(QPainter &painter, const QPainterPath &outline);
    static void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);
    // Whether a widget shows its focus ring now: focused, and focus came from the keyboard.
    static bool showsFocusRing(const QWidget *widget);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace quillo
