// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/SelectableButton.h"

namespace quillo {

// One cell of the 3 x 3 alignment grid: a small rounded block, accent-filled when it is the content's place.
class AlignmentSwatch : public SelectableButton
{
    Q_OBJECT

public:
    static constexpr QSize size{22, 16};

    explicit AlignmentSwatch(int value, QWidget *parent = nullptr);

    int value() const { return m_value; }
    QSize sizeHint() const override { return size; }
    QSize minimumSizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return 4; }

private:
    int m_value;
};

} // namespace quillo
