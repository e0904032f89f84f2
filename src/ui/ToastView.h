// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace quillo {

class ToastCenter;

// The capsule that shows a window's ToastCenter message near the bottom of the window. A new
// message replaces the capsule by a transition: it rises 8 points as it fades in and sinks as it
// fades out (a fade only under Reduce Motion).
class ToastView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)
public:
    static constexpr int capsuleHeight = 30;
    static constexpr int horizontalPadding = 14;
    static constexpr int travel = 8;

    // Placed over host's content, centred at the bottom with the given margin.
    ToastView(ToastCenter &center, QWidget *host, int bottomMargin = 16);

    // The text drawn, which may be a message leaving while the next waits.
    const std::optional<QString> &shownMessage() const { return m_shown; }
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);
    QSize capsuleSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onMessageChanged(const std::optional<QString> &message);
    void transitionTo(const std::optional<QString> &message);
    void place();

    int m_bottomMargin;
    std::optional<QString> m_shown;
    std::optional<QString> m_pending;
    bool m_leaving = false;
    qreal m_presence = 0;
    bool m_reduceMotion = false;
};

} // namespace quillo
