// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPainter;

namespace quillo {

// An 18 x 18 check box that shows a Boolean: the accent fill fades in while the tick draws itself,
// and a quick reversal continues from wherever the animation is.
class HCheckmarkBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    explicit HCheckmarkBox(bool on = false, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // 0 (off) ... 1 (on): fill opacity and the drawn fraction of the tick.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    QSize sizeHint() const override { return {18, 18}; }

    // The box as drawn at a progress, also used for every check box the kit's style draws.
    static void paint(QPainter &painter, const QRectF &box, qreal progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on;
    qreal m_progress;
};

} // namespace quillo
