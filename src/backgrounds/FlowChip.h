// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/SelectableButton.h"

namespace quillo {

// One capsule of a chip picker: its text on a quiet fill, white on the accent gradient when selected.
class FlowChip : public SelectableButton
{
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr int horizontalPadding = 9;

    explicit FlowChip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return height / 2.0; }
};

} // namespace quillo
