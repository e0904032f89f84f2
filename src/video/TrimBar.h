// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

class StyledButton;

// The trim bar that takes the place of the player's controls: the movie's length as a track with two handles
// for the kept range, Cancel (Escape) and Trim (Return). Dragging a handle reports its time so the player can
// show that frame.
class TrimBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int handleWidth = 10;
    static constexpr double minimumSpan = 0.1; // seconds kept at least

    explicit TrimBar(QWidget *parent = nullptr);

    // The movie's length and the range shown when trimming begins.
    void begin(double duration, double start, double end);
    double start() const { return m_start; }
    double end() const { return m_end; }
    // The track's rectangle, where times map to x.
    QRect trackRect() const;
    int xFor(double seconds) const;
    StyledButton *trimButton() const { return m_trim; }
    StyledButton *cancelButton() const { return m_cancel; }

signals:
    void accepted(double start, double end);
    void cancelled();
    void handleMoved(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Handle { none, start, end };
    double timeAt(int x) const;
    void dragTo(int x);

    StyledButton *m_cancel;
    StyledButton *m_trim;
    double m_duration = 0;
    double m_start = 0;
    double m_end = 0;
    Handle m_dragging = Handle::none;
};

} // namespace quillo
