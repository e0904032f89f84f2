// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace quillo {

// A one-line text of the overlay's pieces in a given font and colour. Always plain text: window titles
// and application names come from other programs and must never be read as markup.
class PlainLabel : public QLabel
{
    Q_OBJECT
public:
    PlainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
};

} // namespace quillo
