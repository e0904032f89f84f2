// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/DragOutHandle.h"

#include "annotation/EditorDocument.h"
#include "capture/DragOutPayload.h"
#include "editor/EditorRootViewHost.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace quillo {

namespace {

constexpr qreal padding = 8;
constexpr qreal spacing = 5;
constexpr qreal symbolSide = 13;
constexpr qreal radius = 7;

QFont labelFont()
{
    return Theme::systemFont(11, QFont::Medium);
}

} // namespace

DragOutHandle::DragOutHandle(EditorRootViewHost &host, QWidget *parent) : QWidget(parent), m_host(host)
{
    setToolTip(tr("Drag the annotated image into another app"));
    setAccessibleName(tr("Drag out"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
}

QSize DragOutHandle::sizeHint() const
{
    const qreal text = QFontMetricsF(labelFont()).horizontalAdvance(tr("Drag out"));
    return QSize(int(std::ceil(2 * padding + symbolSide + spacing + text)), height);
}

void DragOutHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill());
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const qreal middle = height / 2.0;
    painter.drawPixmap(
        QPointF(padding, middle - symbolSide / 2),
        IconLibrary::pixmap(QStringLiteral("hand.draw"), symbolSide, Theme::text(), devicePixelRatioF()));
    painter.setFont(labelFont());
    painter.setPen(Theme::text());
    painter.drawText(QRectF(padding + symbolSide + spacing, 0, width(), height),
                     Qt::AlignVCenter | Qt::AlignLeft, tr("Drag out"));
}

void DragOutHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
}

void DragOutHandle::mouseReleaseEvent(QMouseEvent *)
{
    m_pressedAt.reset();
}

void DragOutHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || m_dragging ||
        (event->position().toPoint() - *m_pressedAt).manhattanLength() < dragThreshold)
        return;
    m_pressedAt.reset();
    m_dragging = true;
    buildPayload([this](std::unique_ptr<CaptureMimeData> data) { startDrag(std::move(data)); });
    m_dragging = false;
}

void DragOutHandle::buildPayload(std::function<void(std::unique_ptr<CaptureMimeData>)> ready)
{
    const std::optional<QImage> image = m_host.renderImage();
    if (!image)
        return;
    const std::optional<QUrl> file = m_host.writeTemporaryFile(*image);
    if (!file)
        return;
    DragOutPayload::build(*image, m_host.document().scale(), *file, this, std::move(ready));
}

void DragOutHandle::startDrag(std::unique_ptr<CaptureMimeData> data)
{
    // The encoding took a moment; once the button is up there is nothing left to drag.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->setPixmap(IconLibrary::pixmap(QStringLiteral("photo"), 32, Theme::text(), devicePixelRatioF()));
    drag->exec(Qt::CopyAction);
}

} // namespace quillo
