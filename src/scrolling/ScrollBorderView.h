// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

class HUDWindow;

// The dashed line around a scrolling capture's region, drawn 0.5 to 2.5 points outside it in the
// highlight colour, so that the region itself stays untouched.
class ScrollBorderView : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollBorderView(QWidget *parent = nullptr);

    // Without a compositor the panel is opaque: it is cut to the band the line runs in, or it would hide
    // the region. Call once the panel is shown.
    static void shapeWindow(HUDWindow &panel);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo
