// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// A thin line filled with the theme's separator colour of the moment (it follows a switch of scheme). A side
// of 0 is left to the layout.
class SeparatorLine : public QWidget
{
    Q_OBJECT
public:
    explicit SeparatorLine(QSize size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo
