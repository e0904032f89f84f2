// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// The accent pill that marks the selected item of a custom bar; the bar moves it between items.
class SlidingPill : public QWidget
{
    Q_OBJECT
public:
    explicit SlidingPill(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

} // namespace quillo
