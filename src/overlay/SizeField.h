// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace quillo {

// One side of the bar's typed size: a small centred monospaced field on a rounded fill, with an accent
// border and glow while it has the focus. submitted comes on Return and when the focus leaves it.
class SizeField : public QLineEdit
{
    Q_OBJECT
    // 0 without the focus, 1 with it: the border's colour and the glow's width follow it on the hover spring.
    Q_PROPERTY(qreal focusProgress READ focusProgress WRITE setFocusProgress)

public:
    explicit SizeField(QWidget *parent = nullptr);

    qreal focusProgress() const { return m_focusProgress; }
    void setFocusProgress(qreal progress);

signals:
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qreal m_focusProgress = 0;
};

} // namespace quillo
