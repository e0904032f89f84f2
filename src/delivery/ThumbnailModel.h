// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;

// The state of one Quick Access card, shared by its view, its actions and the countdown. Times are
// milliseconds of the controller's clock. Every setter announces a real change only, through changed().
class ThumbnailModel : public QObject
{
    Q_OBJECT

public:
    // now: the clock's time of creation; the countdown starts running at once.
    ThumbnailModel(std::shared_ptr<CaptureResult> result, qint64 now, QObject *parent = nullptr);

    const std::shared_ptr<CaptureResult> &result() const { return m_result; }
    // The card's picture at the pixel size it is shown at, null until made (makeThumbnail).
    const QImage &thumbnail() const { return m_thumbnail; }
    // Scales the capture in memory to pixels on a worker thread; the model changes once it is there. A
    // full-size picture scaled on the interface thread would hold up the next shortcut and its file.
    void makeThumbnail(QSize pixels);

    bool hovered() const { return m_hovered; }
    void setHovered(bool hovered);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    std::optional<QString> badge() const { return m_badge; }
    void setBadge(const std::optional<QString> &badge);
    bool dragging() const { return m_dragging; }
    void setDragging(bool dragging);
    double swipeOffset() const { return m_swipeOffset; }
    void setSwipeOffset(double offset);
    // A failed automatic action, shown on the card; the card then waits for the user.
    std::optional<QString> failure() const { return m_failure; }
    void setFailure(const std::optional<QString> &failure);

    qint64 elapsed() const { return m_elapsed; }
    void setElapsed(qint64 ms);
    std::optional<qint64> runningSince() const { return m_runningSince; }
    void setRunningSince(std::optional<qint64> ms);
    qint64 interval() const { return m_interval; }
    void setInterval(qint64 ms);
    bool autoClose() const { return m_autoClose; }
    void setAutoClose(bool autoClose);

    bool isPaused() const;
    // The share of the countdown that has passed at now, 0 to 1.
    double progress(qint64 now) const;

signals:
    void changed();

private:
    std::shared_ptr<CaptureResult> m_result;
    QImage m_thumbnail;
    bool m_hovered = false;
    bool m_selected = false;
    bool m_busy = false;
    std::optional<QString> m_badge;
    bool m_dragging = false;
    double m_swipeOffset = 0;
    std::optional<QString> m_failure;
    qint64 m_elapsed = 0;
    std::optional<qint64> m_runningSince;
    qint64 m_interval = 5000;
    bool m_autoClose = true;
};

} // namespace quillo
