// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/DragOutHandle.h"

#include "annotation/EditorDocument.h"
#include "capture/CaptureMimeData.h"
#include "capture/DragOutPayload.h"
#include "core/AsyncTask.h"
#include "editor/EditorRootViewHost.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QDrag>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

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
    connect(&host.document(), &EditorDocument::stateChanged, this, [this] {
        ++m_documentChanges;
        m_prepared.reset();
    });
}

DragOutHandle::~DragOutHandle() = default;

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
    m_dragWaits = false;
}

void DragOutHandle::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    prepare();
}

void DragOutHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || m_dragging ||
        (event->position().toPoint() - *m_pressedAt).manhattanLength() < dragThreshold)
        return;
    m_pressedAt.reset();
    if (m_prepared) {
        startDrag(std::move(m_prepared));
        return;
    }
    m_dragWaits = true;
    prepare();
}

void DragOutHandle::prepare()
{
    if (m_prepared || m_preparing)
        return;
    m_preparing = true;
    const quint64 document = m_documentChanges;
    build([this, document](std::unique_ptr<CaptureMimeData> data) {
        m_preparing = false;
        if (!data) {
            m_dragWaits = false;
            return;
        }
        if (document != m_documentChanges) {
            // Made for a document that has changed since: never dragged, never kept.
            if (m_dragWaits)
                prepare();
            return;
        }
        if (std::exchange(m_dragWaits, false))
            startDrag(std::move(data));
        else
            m_prepared = std::move(data);
    });
}

void DragOutHandle::buildPayload(std::function<void(std::unique_ptr<CaptureMimeData>)> ready)
{
    build([ready](std::unique_ptr<CaptureMimeData> data) {
        if (data)
            ready(std::move(data));
    });
}

void DragOutHandle::build(std::function<void(std::unique_ptr<CaptureMimeData>)> done)
{
    const std::optional<QImage> image = m_host.renderImage();
    if (!image)
        return done(nullptr);
    const double scale = m_host.document().scale();
    whenFinished(m_host.writeTemporaryFile(*image), this,
                 [this, image = *image, scale, done](const QFuture<std::optional<QUrl>> &written) {
                     const std::optional<QUrl> file = answerOr(written, std::optional<QUrl>());
                     if (!file)
                         return done(nullptr);
                     DragOutPayload::build(image, scale, *file, this, done);
                 });
}

void DragOutHandle::startDrag(std::unique_ptr<CaptureMimeData> data)
{
    // The encoding took a moment; once the button is up there is nothing left to drag.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    const QScopedValueRollback dragging(m_dragging, true);
    auto *drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->setPixmap(IconLibrary::pixmap(QStringLiteral("photo"), 32, Theme::text(), devicePixelRatioF()));
    drag->exec(Qt::CopyAction);
    // The receiver may keep that file: the next drag gets a file of its own, made ahead again.
    if (underMouse())
        prepare();
}

} // namespace quillo
