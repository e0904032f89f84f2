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

public:
    explicit SizeField(QWidget *parent = nullptr);

signals:
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace quillo
