// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

namespace quillo {

// One segment of an HSegmented: the accent fill when selected, a light fill on hover. A caption too
// long for its share shrinks to 80 % and is then cut short on one line. It is checkable (checked
// while selected) so that assistive technology reads it as a choice; only its control changes it.
class SegmentButton : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal selectedProgress READ selectedProgress WRITE setSelectedProgress)
public:
    static constexpr qreal minimumTextScale = 0.8;

    SegmentButton(const QString &title, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qreal selectedProgress() const { return m_selectedProgress; }
    void setSelectedProgress(qreal progress);

    // The caption's font and text as drawn in a given width.
    QFont fittedFont(qreal width) const;
    QString fittedText(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont captionFont() const;

    bool m_selected;
    qreal m_selectedProgress;
};

} // namespace quillo
