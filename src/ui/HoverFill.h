// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

namespace quillo {

// A hover highlight for any row: a rounded Theme::fill behind the row's own drawing while the
// pointer is over it (and the highlight is enabled), fading with the hover spring.
class HoverFill : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    // Owned by the row it decorates.
    static HoverFill *apply(QWidget *row, qreal radius, bool enabled = true);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHovered() const { return m_hovered; }
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HoverFill(QWidget *row, qreal radius, bool enabled);
    void setHovered(bool hovered);

    QWidget *m_row;
    qreal m_radius;
    bool m_enabled;
    bool m_hovered = false;
    qreal m_progress = 0;
};

} // namespace quillo
