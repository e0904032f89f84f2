// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/TrimBar.h"

#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr int barHeight = 40;
constexpr int margin = 10;
constexpr int spacing = 8;

} // namespace

TrimBar::TrimBar(QWidget *parent)
    : QWidget(parent),
      m_cancel(new StyledButton(std::make_unique<GhostButtonStyle>(8, 28, true), tr("Cancel"), this)),
      m_trim(new StyledButton(std::make_unique<GradientButtonStyle>(8, 28, 12), tr("Trim"), this))
{
    setFixedHeight(barHeight);
    setMouseTracking(true);
    connect(m_trim, &QAbstractButton::clicked, this, [this] { emit accepted(m_start, m_end); });
    connect(m_cancel, &QAbstractButton::clicked, this, &TrimBar::cancelled);
    // While the bar is shown, Return and Escape reach it wherever the focus is in the window.
    for (const auto &[key, button] : {std::pair{Qt::Key_Return, m_trim}, std::pair{Qt::Key_Enter, m_trim},
                                      std::pair{Qt::Key_Escape, m_cancel}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    }
}

void TrimBar::begin(double duration, double start, double end)
{
    m_duration = std::max(0.0, duration);
    m_start = std::clamp(start, 0.0, m_duration);
    m_end = std::clamp(end, m_start, m_duration);
    update();
}

QRect TrimBar::trackRect() const
{
    const int buttons = m_cancel->sizeHint().width() + m_trim->sizeHint().width() + 2 * spacing;
    return QRect(margin + handleWidth, 7, std::max(1, width() - 2 * margin - buttons - 2 * handleWidth),
                 height() - 14);
}

int TrimBar::xFor(double seconds) const
{
    const QRect track = trackRect();
    if (m_duration <= 0)
        return track.left();
    return track.left() + int(std::lround(seconds / m_duration * track.width()));
}

double TrimBar::timeAt(int x) const
{
    const QRect track = trackRect();
    return std::clamp(double(x - track.left()) / track.width() * m_duration, 0.0, m_duration);
}

void TrimBar::resizeEvent(QResizeEvent *)
{
    const QSize trim = m_trim->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    m_trim->setGeometry(width() - margin - trim.width(), (height() - trim.height()) / 2, trim.width(),
                        trim.height());
    m_cancel->setGeometry(m_trim->x() - spacing - cancel.width(), (height() - cancel.height()) / 2,
                          cancel.width(), cancel.height());
}

void TrimBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(panel, Theme::panel());
    painter.setPen(Theme::separator());
    painter.drawPath(panel);

    const QRect track = trackRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill());
    painter.drawRoundedRect(track, 4, 4);
    const QRect kept(QPoint(xFor(m_start), track.top()), QPoint(xFor(m_end), track.bottom()));
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, 3));
    painter.drawRect(kept);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRect(kept.left() - handleWidth, track.top(), handleWidth, track.height()), 3, 3);
    painter.drawRoundedRect(QRect(kept.right() + 1, track.top(), handleWidth, track.height()), 3, 3);
}

void TrimBar::mousePressEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    const int toStart = std::abs(x - (xFor(m_start) - handleWidth / 2));
    const int toEnd = std::abs(x - (xFor(m_end) + handleWidth / 2));
    if (!trackRect().adjusted(-handleWidth, 0, handleWidth, 0).contains(event->position().toPoint()))
        return;
    m_dragging = toStart <= toEnd ? Handle::start : Handle::end;
    dragTo(x);
}

void TrimBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging != Handle::none)
        dragTo(event->position().toPoint().x());
}

void TrimBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = Handle::none;
}

void TrimBar::dragTo(int x)
{
    const double t = timeAt(x);
    const double span = std::min(minimumSpan, m_duration);
    if (m_dragging == Handle::start)
        m_start = std::clamp(t, 0.0, m_end - span);
    else
        m_end = std::clamp(t, m_start + span, m_duration);
    update();
    emit handleMoved(m_dragging == Handle::start ? m_start : m_end);
}

} // namespace quillo
