// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;
class QPropertyAnimation;

namespace quillo {

class ToastCenter;

// The capsule that shows a window's ToastCenter message near the bottom of the window. A new
// message replaces the capsule by a transition: it rises 8 points as it fades in while the old one
// sinks as it fades out, both at once (a fade only under Reduce Motion).
class ToastView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)
    Q_PROPERTY(qreal leavingPresence READ leavingPresence WRITE setLeavingPresence)
public:
    static constexpr int capsuleHeight = 30;
    static constexpr int horizontalPadding = 14;
    static constexpr int travel = 8;

    // Placed over host's content, centred at the bottom with the given margin.
    ToastView(ToastCenter &center, QWidget *host, int bottomMargin = 16);

    // The message entering or on show.
    const std::optional<QString> &shownMessage() const { return m_shown; }
    // The message fading out while the next one comes in, if any.
    const std::optional<QString> &leavingMessage() const { return m_leaving; }
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);
    qreal leavingPresence() const { return m_leavingPresence; }
    void setLeavingPresence(qreal presence);
    QSize capsuleSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onMessageChanged(const std::optional<QString> &message);
    void place();
    QSize capsuleSize(const std::optional<QString> &message) const;
    void paintCapsule(QPainter &painter, const QString &message, qreal presence) const;
    void paintShadow(QPainter &painter, const QRectF &shape, qreal radius) const;

    int m_bottomMargin;
    std::optional<QString> m_shown;
    std::optional<QString> m_leaving;
    qreal m_presence = 0;
    qreal m_leavingPresence = 0;
    bool m_reduceMotion = false;
    QPointer<QPropertyAnimation> m_leaveAnimation;
};

} // namespace quillo
