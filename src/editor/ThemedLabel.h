// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace quillo {

// One line of plain text in a colour of the theme, read each time it is painted, so that it follows a
// switch between light and dark while the window is open (a colour stored in the palette would not).
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    using Color = QColor (*)();

    ThemedLabel(const QFont &font, Color color, QWidget *parent = nullptr);

    QColor shownColor() const { return m_color(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Color m_color;
};

} // namespace quillo
