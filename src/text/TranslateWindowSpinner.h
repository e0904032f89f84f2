// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace quillo {

// The small indeterminate progress indicator of the waiting translation: twelve spokes, the brightest one
// going round; it turns only while shown.
class TranslateWindowSpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 16;
    static constexpr int spokes = 12;

    explicit TranslateWindowSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

} // namespace quillo
