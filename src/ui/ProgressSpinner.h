// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace quillo {

// The kit's small indeterminate progress indicator (a translation, an answer or figures on their way):
// twelve spokes, the brightest one going round; it turns only while shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 16;
    static constexpr int spokes = 12;

    explicit ProgressSpinner(QWidget *parent = nullptr);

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
