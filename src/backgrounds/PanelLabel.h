// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace quillo {

// A plain-text line of the background panel in the system font at a size, in the label or the secondary
// label colour; the colour is taken from the theme when drawn, so it follows a change of scheme.
class PanelLabel : public QLabel
{
    Q_OBJECT

public:
    enum class Tone { primary, secondary };

    PanelLabel(const QString &text, qreal points, QFont::Weight weight = QFont::Normal,
               Tone tone = Tone::primary, QWidget *parent = nullptr);

    void setTone(Tone tone);
    void setWeight(QFont::Weight weight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
    qreal m_points;
};

} // namespace quillo
