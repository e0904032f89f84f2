// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/SelectableButton.h"

#include <QImage>
#include <QList>

namespace quillo {

// One gradient preset of the background panel's grid: the colour field at an aspect of 1.25, rounded,
// with the accent ring when it is the gradient in use.
class GradientSwatch : public SelectableButton
{
    Q_OBJECT

public:
    static constexpr qreal aspect = 1.25;

    GradientSwatch(const QList<quint32> &stops, const QString &name, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return 10; }

private:
    QList<quint32> m_stops;
    QImage m_picture; // rendered for the current size
};

} // namespace quillo
