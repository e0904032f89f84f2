// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <utility>

namespace quillo {

// Dims the parts of a time track that a trim cuts away, laid over the track (the timeline's, the scrubber's
// groove); clicks pass through to the track below.
class TrimShade : public QWidget
{
    Q_OBJECT

public:
    using Range = std::pair<double, double>; // start, end in seconds

    explicit TrimShade(QWidget *parent);

    // kept: none shows nothing dimmed.
    void setKeptRange(double duration, const std::optional<Range> &kept);
    // The cut parts of a track spanning `track` for a movie of duration seconds: before and after kept.
    static QList<QRectF> cutParts(const QRectF &track, double duration, const std::optional<Range> &kept);
    QList<QRectF> cutParts() const { return cutParts(rect(), m_duration, m_kept); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_duration = 0;
    std::optional<Range> m_kept;
};

} // namespace quillo
