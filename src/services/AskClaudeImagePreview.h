// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace quillo {

// The captured area at its scale, fitted within the width and maxHeight (never enlarged), centred, in a
// rounded frame with a hairline border.
class AskClaudeImagePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxHeight = 220;
    static constexpr qreal radius = 10;

    AskClaudeImagePreview(const QImage &image, double scale, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Where the picture is drawn in a widget of the given size.
    QRectF pictureRect(QSize widget) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QSizeF m_points;
};

} // namespace quillo
