// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace quillo {

class CaptureMimeData;
class CaptureResult;
class HoverIconButton;
class QuickAccessController;
class ThumbnailModel;

// The view of one Quick Access card, filling its panel: the thumbnail inside a 22 pt margin, the hover
// actions, the countdown ring, the confirmation and failure badges, the busy veil and the selection mark.
// Clicks select, a double click annotates, a drag hands the file to another program, a two-finger swipe
// dismisses; keys act on the focused card. What an action does is the controller's.
class ThumbnailCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal dragThreshold = 4;

    struct HoverAction
    {
        QString symbol;
        QString title;
        bool destructive;
        void (*action)(QuickAccessController *, ThumbnailModel *);
    };

    // The three arrangements of the hover buttons, the first that fits the card's height.
    struct Arrangement
    {
        int rows;
        int buttonSize;
        int spacing;
    };

    ThumbnailCard(ThumbnailModel *model, QuickAccessController *controller, QWidget *parent = nullptr);

    ThumbnailModel *model() const { return m_model; }
    QRectF cardRect() const;
    QList<HoverAction> hoverActions() const;
    QList<HoverIconButton *> hoverButtons() const { return m_buttons; }
    HoverIconButton *closeButton() const { return m_closeButton; }
    // "2880 × 1800 · PNG" for an image, "1:05 · MOV" for a recording.
    static QString infoText(const CaptureResult &result, FileFormat format);
    static Arrangement arrangement(qreal cardHeight, int buttonCount);
    // Rebuilds the hover buttons (what the card can offer has changed).
    void refreshActions();
    // Repaints what moves with the clock: the countdown ring.
    void updateCountdown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void modelChanged();
    void layoutButtons();
    void beginDrag();
    void startDrag(std::unique_ptr<CaptureMimeData> data);
    void dragEnded(bool accepted);
    void paintContent(QPainter &painter, const QRectF &card);
    void paintBadge(QPainter &painter, const QRectF &card, const QString &text, bool failure);
    void paintCorner(QPainter &painter, const QRectF &card);
    // Where the countdown ring lies on a card centred on the origin.
    static QRectF countdownRing(const QRectF &card);
    // The thumbnail at the size it is drawn, made again only when that size or the thumbnail changes.
    const QImage &scaledThumbnail(const QImage &thumbnail, const QSizeF &size, qreal pixelRatio);

    QPointer<ThumbnailModel> m_model;
    QPointer<QuickAccessController> m_controller;
    QWidget *m_hoverLayer;
    QList<HoverIconButton *> m_buttons;
    HoverIconButton *m_closeButton;
    std::optional<QPointF> m_downPosition;
    double m_swipe = 0;
    bool m_swipeDecided = false;
    bool m_swiping = false;
    QImage m_scaled;
    qint64 m_scaledKey = 0;
};

} // namespace quillo
