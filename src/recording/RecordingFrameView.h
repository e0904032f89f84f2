// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegion>
#include <QWidget>

namespace quillo {

// The red dashed line just outside a recorded region: a stroke of 2 points, 6 on and 4 off, 1.5 points in
// from the panel's edge, which is 3 points outside the region.
class RecordingFrameView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double outset = 3;

    explicit RecordingFrameView(QWidget *parent = nullptr);
    // The band the stroke covers, for shaping the panel so that nothing covers the region itself.
    static QRegion ring(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillo
