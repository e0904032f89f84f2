// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/ThumbnailCard.h"

#include "capture/CaptureMimeData.h"
#include "capture/DragOutPayload.h"
#include "core/CaptureResult.h"
#include "core/EnumLabels.h"
#include "delivery/HoverIconButton.h"
#include "delivery/QuickAccessController.h"
#include "delivery/QuickAccessLayout.h"
#include "delivery/ThumbnailModel.h"
#include "ui/CheckmarkShape.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/IconLibrary.h"
#include "ui/ShadowLayer.h"
#include "ui/Theme.h"

#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace quillo {

namespace {

const QColor darkTint(17, 18, 20);

void paintCheckerboard(QPainter &painter, const QRectF &rect, qreal cell)
{
    painter.fillRect(rect, Qt::white);
    const QColor grey = QColor::fromRgbF(0.9f, 0.9f, 0.9f);
    for (int row = 0; row * cell < rect.height(); ++row) {
        for (int column = 0; column * cell < rect.width(); ++column) {
            if ((row + column) % 2 == 0)
                painter.fillRect(QRectF(rect.left() + column * cell, rect.top() + row * cell, cell, cell),
                                 grey);
        }
    }
}

} // namespace

ThumbnailCard::ThumbnailCard(ThumbnailModel *model, QuickAccessController *controller, QWidget *parent)
    : QWidget(parent), m_model(model), m_controller(controller), m_hoverLayer(new QWidget(this)),
      m_closeButton(new HoverIconButton(QStringLiteral("xmark"), tr("Close"), false, 20, m_hoverLayer))
{
    // The one way to dismiss a card with the pointer alone, besides swiping.
    m_closeButton->move(6, 6);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_controller && m_model)
            m_controller->dismiss(m_model, false);
    });
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Screenshot thumbnail"));
    m_hoverLayer->hide();
    connect(model, &ThumbnailModel::changed, this, &ThumbnailCard::modelChanged);
    refreshActions();
}

QRectF ThumbnailCard::cardRect() const
{
    const qreal inset = m_controller ? QuickAccessLayout::inset : 0;
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

QList<ThumbnailCard::HoverAction> ThumbnailCard::hoverActions() const
{
    QList<HoverAction> actions;
    if (!m_model || !m_controller)
        return actions;
    const bool recording = m_model->result()->isRecording();
    actions << HoverAction{QStringLiteral("doc.on.doc"), tr("Copy"), false,
                           [](QuickAccessController *c, ThumbnailModel *m) { c->copyCards({m}); }};
    actions << HoverAction{QStringLiteral("square.and.arrow.down"), tr("Save"), false,
                           [](QuickAccessController *c, ThumbnailModel *m) { c->saveCards({m}); }};
    if (m_controller->canAnnotate())
        actions << HoverAction{recording ? QStringLiteral("scissors")
                                         : QStringLiteral("pencil.tip.crop.circle"),
                               recording ? tr("Trim") : tr("Annotate"), false,
                               [](QuickAccessController *c, ThumbnailModel *m) { c->annotate(m); }};
    if (!recording && m_controller->canPin())
        actions << HoverAction{QStringLiteral("pin.fill"), tr("Pin to screen"), false,
                               [](QuickAccessController *c, ThumbnailModel *m) { c->pin(m); }};
    if (m_controller->canUpload())
        actions << HoverAction{QStringLiteral("icloud.and.arrow.up"), tr("Upload & copy link"), false,
                               [](QuickAccessController *c, ThumbnailModel *m) { c->upload(m); }};
    actions << HoverAction{QStringLiteral("trash"), tr("Delete"), true,
                           [](QuickAccessController *c, ThumbnailModel *m) { c->deleteCard(m); }};
    return actions;
}

QString ThumbnailCard::infoText(const CaptureResult &result, FileFormat format)
{
    if (const std::optional<QUrl> movie = result.videoURL()) {
        const int seconds = int(result.duration().value_or(0));
        return QStringLiteral("%1:%2 · %3")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'))
            .arg(QFileInfo(movie->path()).suffix().toUpper());
    }
    return QStringLiteral("%1 × %2 · %3")
        .arg(result.imageSize().width())
        .arg(result.imageSize().height())
        .arg(enumLabel(format));
}

ThumbnailCard::Arrangement ThumbnailCard::arrangement(qreal cardHeight, int buttonCount)
{
    constexpr qreal padding = 6;
    const qreal room = cardHeight - 2 * padding;
    if (buttonCount > 3 && 2 * 38 + 8 <= room)
        return {2, 38, 10};
    if (buttonCount <= 3 && 38 <= room)
        return {1, 38, 10};
    if (30 <= room)
        return {1, 30, 6};
    return {1, 24, 4};
}

void ThumbnailCard::refreshActions()
{
    // A button's own click may be what changed the actions.
    for (HoverIconButton *button : std::as_const(m_buttons))
        disposeLater(button);
    m_buttons.clear();
    const QList<HoverAction> actions = hoverActions();
    for (const HoverAction &action : actions) {
        auto *button = new HoverIconButton(action.symbol, action.title, action.destructive, 38, m_hoverLayer);
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (m_controller && m_model)
                action.action(m_controller, m_model);
        });
        m_buttons << button;
    }
    if (m_model && m_controller)
        m_hoverLayer->setToolTip(infoText(*m_model->result(), m_controller->fileFormat()));
    layoutButtons();
}

void ThumbnailCard::layoutButtons()
{
    const QRectF card = cardRect();
    m_hoverLayer->setGeometry(card.toAlignedRect());
    const Arrangement chosen = arrangement(card.height(), int(m_buttons.size()));
    const int perRow = chosen.rows == 2 ? 3 : int(m_buttons.size());
    const int rows = chosen.rows == 2 ? 2 : 1;
    const qreal rowGap = 8;
    const qreal height = rows * chosen.buttonSize + (rows - 1) * rowGap;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int row = i / perRow;
        const int inRow = row + 1 < rows ? perRow : int(m_buttons.size()) - row * perRow;
        const int column = i % perRow;
        const qreal width = inRow * chosen.buttonSize + (inRow - 1) * chosen.spacing;
        const qreal x = (card.width() - width) / 2 + column * (chosen.buttonSize + chosen.spacing);
        const qreal y = (card.height() - height) / 2 + row * (chosen.buttonSize + rowGap);
        m_buttons[i]->setFixedSize(chosen.buttonSize, chosen.buttonSize);
        m_buttons[i]->move(int(std::round(x)), int(std::round(y)));
    }
}

void ThumbnailCard::modelChanged()
{
    if (!m_model)
        return;
    const bool showActions = m_model->hovered() && !m_model->badge() && !m_model->dragging() &&
                             !m_model->busy() && !m_model->failure();
    if (showActions != m_hoverLayer->isVisible()) {
        if (showActions)
            layoutButtons();
        m_hoverLayer->setVisible(showActions);
    }
    update();
}

void ThumbnailCard::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF card = cardRect();
    const double swipe = m_model->swipeOffset();
    painter.setOpacity(1 - std::min(std::abs(swipe) / 220, 0.7));
    painter.translate(card.center() + QPointF(swipe, m_model->hovered() ? -2 : 0));
    if (m_model->dragging()) {
        painter.scale(0.6, 0.6);
        painter.rotate(-2);
    }
    card.moveCenter(QPointF());

    const auto *panel = qobject_cast<const HUDWindow *>(window());
    if (panel && panel->isTranslucent()) {
        const QList<ShadowLayer> resting{{8, 24, 0.30}, {1, 2, 0.20}};
        const QList<ShadowLayer> lifted{{18, 44, 0.38}};
        paintStackedShadows(painter, card, cornerRadius, m_model->hovered() ? lifted : resting);
    }
    paintContent(painter, card);
    paintCorner(painter, card);
}

void ThumbnailCard::paintContent(QPainter &painter, const QRectF &card)
{
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    const CaptureResult &result = *m_model->result();
    if (result.kind() == CaptureResult::Kind::window)
        paintCheckerboard(painter, card, 6);
    // The thumbnail is made on a worker: a card that comes in first shows its plain face until then.
    if (const QImage &thumbnail = m_model->thumbnail(); !thumbnail.isNull()) {
        const QSizeF filled = QSizeF(thumbnail.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), filled);
        target.moveCenter(card.center());
        painter.drawImage(target, scaledThumbnail(thumbnail, filled, painter.device()->devicePixelRatioF()));
    }

    if (const std::optional<QUrl> movie = result.videoURL(); movie && !m_model->hovered()) {
        const bool gif = QFileInfo(movie->path()).suffix().toLower() == QLatin1String("gif");
        const QPixmap icon =
            IconLibrary::pixmap(gif ? QStringLiteral("photo.stack.fill") : QStringLiteral("play.circle.fill"),
                                24, Qt::white, painter.device()->devicePixelRatioF());
        painter.drawPixmap(QRectF(card.center() - QPointF(12, 12), QSizeF(24, 24)), icon,
                           QRectF(icon.rect()));
    }
    if (m_hoverLayer->isVisible()) {
        QColor tint = darkTint;
        tint.setAlphaF(0.46f);
        painter.fillRect(card, tint);
    }
    if (const std::optional<QString> badge = m_model->badge())
        paintBadge(painter, card, *badge, false);
    else if (const std::optional<QString> failure = m_model->failure())
        paintBadge(painter, card, *failure, true);
    if (m_model->busy()) {
        painter.fillRect(card, QColor(0, 0, 0, 89));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(card.center() - QPointF(8, 8), QSizeF(16, 16)), 90 * 16, -270 * 16);
    }
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::separator(), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    if (m_model->selected()) {
        painter.setPen(QPen(Theme::accent(), 2));
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }
}

void ThumbnailCard::paintBadge(QPainter &painter, const QRectF &card, const QString &text, bool failure)
{
    QColor tint = darkTint;
    tint.setAlphaF(0.55f);
    painter.fillRect(card, tint);
    QFont font = Theme::systemFont(12, QFont::DemiBold);
    const qreal textHeight = QFontMetricsF(font).height();
    const qreal top = card.center().y() - (34 + 6 + textHeight) / 2;
    const QRectF circle(card.center().x() - 17, top, 34, 34);
    painter.setPen(Qt::NoPen);
    painter.setBrush(failure ? QBrush(Theme::danger()) : QBrush(Theme::accentGradient(circle)));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (failure) {
        const QPointF c = circle.center();
        painter.drawLine(c + QPointF(0, -8), c + QPointF(0, 3));
        painter.drawPoint(c + QPointF(0, 8));
    } else {
        painter.drawPath(CheckmarkShape::path(circle.adjusted(10, 10, -10, -10)));
    }
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(card.left() + 4, circle.bottom() + 6, card.width() - 8, textHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

const QImage &ThumbnailCard::scaledThumbnail(const QImage &thumbnail, const QSizeF &size, qreal pixelRatio)
{
    // The capture is full size; the card repaints ten times a second while its countdown runs.
    const QSize pixels = (size * pixelRatio).toSize();
    if (m_scaledKey != thumbnail.cacheKey() || m_scaled.size() != pixels) {
        m_scaled = thumbnail.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = thumbnail.cacheKey();
    }
    return m_scaled;
}

void ThumbnailCard::paintCorner(QPainter &painter, const QRectF &card)
{
    if (m_model->selected()) {
        const QRectF mark(card.right() - 6 - 20, card.top() + 6, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentGradient(mark));
        painter.drawEllipse(mark);
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(CheckmarkShape::path(mark.adjusted(6, 6.5, -6, -6.5)));
        return;
    }
    if (!m_model->autoClose() || m_model->hovered() || m_model->badge() || m_model->failure() ||
        !m_controller)
        return;
    const QRectF ring = countdownRing(card);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 89));
    painter.drawEllipse(ring);
    const QRectF track = ring.adjusted(3, 3, -3, -3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 64), 2.5));
    painter.drawEllipse(track);
    const double left = 1 - m_model->progress(m_controller->now());
    painter.setPen(QPen(QBrush(Theme::accentGradient(track)), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(track, 90 * 16, -int(std::round(left * 360 * 16)));
}

QRectF ThumbnailCard::countdownRing(const QRectF &card)
{
    return QRectF(card.right() - 6 - 22, card.top() + 6, 22, 22);
}

void ThumbnailCard::updateCountdown()
{
    // Each card repainted whole ten times a second kept the interface thread and the X server busy while
    // the next captures were being encoded; the ring is all that changes.
    if (!m_model || m_model->dragging() || m_model->swipeOffset() != 0) {
        update();
        return;
    }
    QRectF card = cardRect();
    const QPointF centre = card.center() + QPointF(0, m_model->hovered() ? -2 : 0);
    card.moveCenter(QPointF());
    // A pixel around for the antialiased edge.
    update(countdownRing(card).translated(centre).toAlignedRect().adjusted(-2, -2, 2, 2));
}

void ThumbnailCard::mousePressEvent(QMouseEvent *event)
{
    if (!cardRect().contains(event->position())) {
        event->ignore();
        return;
    }
    m_downPosition = event->position();
    if (auto *panel = qobject_cast<HUDWindow *>(window()))
        panel->makeKeyAndOrderFront();
    setFocus(Qt::MouseFocusReason);
}

void ThumbnailCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_model && !(event->buttons() & Qt::LeftButton))
        m_model->setHovered(cardRect().contains(event->position()));
    if (!m_downPosition || !m_model)
        return;
    const QPointF moved = event->position() - *m_downPosition;
    if (std::hypot(moved.x(), moved.y()) > dragThreshold) {
        m_downPosition.reset();
        beginDrag();
    }
}

void ThumbnailCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_downPosition)
        return;
    m_downPosition.reset();
    if (m_controller && m_model)
        m_controller->select(m_model, event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

void ThumbnailCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_controller && m_model && cardRect().contains(event->position()))
        m_controller->annotate(m_model);
}

void ThumbnailCard::leaveEvent(QEvent *event)
{
    if (m_model && !m_hoverLayer->underMouse())
        m_model->setHovered(false);
    QWidget::leaveEvent(event);
}

void ThumbnailCard::wheelEvent(QWheelEvent *event)
{
    // A mouse wheel scrolls without gesture phases and never swipes; momentum after the fingers lift is
    // ignored. The first movement decides: a gesture that starts mostly vertical never moves the card, one
    // that starts mostly horizontal follows the fingers to its end.
    if (!m_model || event->phase() == Qt::NoScrollPhase) {
        event->ignore();
        return;
    }
    if (event->phase() == Qt::ScrollMomentum)
        return;
    if (event->phase() == Qt::ScrollBegin) {
        m_swipe = 0;
        m_swipeDecided = false;
    }
    const QPoint delta = event->pixelDelta();
    if (!m_swipeDecided && !delta.isNull()) {
        m_swipeDecided = true;
        m_swiping = std::abs(delta.y()) < std::abs(delta.x());
    }
    if (m_swiping) {
        m_swipe += delta.x();
        m_model->setSwipeOffset(m_swipe);
    }
    if (event->phase() == Qt::ScrollEnd) {
        if (m_controller && m_swiping)
            m_controller->swipeEnded(m_swipe, m_model);
        m_swipe = 0;
        m_swiping = false;
        m_swipeDecided = false;
    }
}

void ThumbnailCard::keyPressEvent(QKeyEvent *event)
{
    const bool command = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_A:
        if (command && m_controller) {
            m_controller->selectAll();
            return;
        }
        break;
    case Qt::Key_S:
        if (command && m_controller && m_model) {
            m_controller->saveCards({m_model});
            return;
        }
        break;
    case Qt::Key_C:
        if (command && m_controller && m_model) {
            m_controller->copyCards({m_model});
            return;
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!m_controller)
            return;
        if (!m_model || m_model->selected())
            m_controller->dismissSelected();
        else
            m_controller->dismiss(m_model, false);
        return;
    case Qt::Key_Escape:
        if (m_controller)
            m_controller->dismissAll();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ThumbnailCard::beginDrag()
{
    if (!m_controller)
        return;
    m_model->setDragging(true);
    QPointer<ThumbnailModel> model = m_model;
    m_controller->dragFile(m_model).then(this, [this, model](const std::optional<QUrl> &file) {
        if (!model)
            return;
        // Once the button is up there is nothing left to drag.
        if (!file || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
            dragEnded(false);
            return;
        }
        const CaptureResult &result = *model->result();
        DragOutPayload::build(result.image(), result.scale(), *file, this,
                              [this, model](std::unique_ptr<CaptureMimeData> data) {
                                  if (model)
                                      startDrag(std::move(data));
                              });
    });
}

void ThumbnailCard::startDrag(std::unique_ptr<CaptureMimeData> data)
{
    // The encoding took a moment; once the button is up there is nothing left to drag.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        dragEnded(false);
        return;
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(data.release());
    const QSizeF size = cardRect().size() * 0.6;
    QPixmap pixmap((size * devicePixelRatioF()).toSize());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(), size), 6, 6);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(QPointF(), size), m_model->thumbnail());
    }
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(int(size.width() / 2), int(size.height() / 2)));
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    dragEnded(action != Qt::IgnoreAction);
}

void ThumbnailCard::dragEnded(bool accepted)
{
    if (!m_model)
        return;
    m_model->setDragging(false);
    if (m_controller && accepted && m_controller->closesAfterDrag())
        m_controller->dismiss(m_model, true);
}

} // namespace quillo
