// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace quillo {

// One display's panel of the screen picker: the display dimmed, lit with an accent border while the
// pointer is over it, and a card in the middle naming it. A click anywhere on it picks it. An opaque panel
// (no compositor to show the display through it) dims the display's still instead.
class ScreenPickerView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal hoverProgress READ hoverProgress WRITE setHoverProgress)

public:
    explicit ScreenPickerView(const QString &name, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    qreal hoverProgress() const { return m_hoverProgress; }
    void setHoverProgress(qreal progress);
    // What the display showed before the panel came, drawn under the dimming.
    void setStill(QImage still);
    // Black over the display: 40 % at rest, 12 % while hovered.
    qreal dimOpacity() const;

signals:
    void picked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setHovered(bool hovered);
    void keepWholePanel();

    bool m_hovered = false;
    qreal m_hoverProgress = 0;
    QImage m_still;
};

} // namespace quillo
