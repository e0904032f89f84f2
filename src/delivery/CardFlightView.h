// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace quillo {

// The captured image flying from where it was taken to its card: scaled to fit, corners rounding from 0
// to 10 pt on the way.
class CardFlightView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit CardFlightView(const QImage &image, QWidget *parent = nullptr);

    // A new picture, corners square again.
    void setImage(const QImage &image);
    qreal cornerRadius() const { return m_radius; }
    void setCornerRadius(qreal radius);
    void animateCorners(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    qreal m_radius = 0;
};

} // namespace quillo
