// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayActionBar.h"

#include "overlay/OverlaySession.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QFrame>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>

namespace quillo {

namespace {
constexpr int transparentPadding = 16;

// Draws the bar scaled about its centre; the transparent padding leaves room for the overshoot.
class ScaleEffect : public QGraphicsEffect
{
public:
    explicit ScaleEffect(QObject *parent) : QGraphicsEffect(parent) {}

    void setScale(qreal scale)
    {
        m_scale = scale;
        update();
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1;
};
} // namespace

OverlayActionBar::OverlayActionBar(bool large, const OverlaySession *session, QWidget *parent)
    : QWidget(parent), m_large(large)
{
    const qreal H = large ? 40 : 28;
    const qreal R = large ? 12 : 9;
    const int pad = large ? 6 : 5;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *glass = new HUDBackground(large ? 18 : 14, true, transparentPadding, this);
    outer->addWidget(glass);
    auto *row = new QHBoxLayout(glass);
    // The background's own margins already keep the transparent padding.
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(large ? 6 : 4);

    const auto add = [&](StyledButton *button, void (OverlayActionBar::*signal)()) {
        if (large)
            button->setFont(Theme::systemFont(14, QFont::DemiBold));
        connect(button, &QAbstractButton::clicked, this, signal);
        row->addWidget(button);
    };
    const auto ghost = [&](const QString &text, const char *symbol = nullptr) {
        auto *button = new StyledButton(std::make_unique<GhostButtonStyle>(R, H, false), text, glass);
        if (symbol) {
            button->setSymbol(QString::fromLatin1(symbol));
            button->setShowsTitleAndSymbol(true);
        }
        return button;
    };
    const auto addCancel = [&] {
        auto *divider = new QFrame(glass);
        divider->setFixedSize(1, large ? 24 : 18);
        divider->setStyleSheet(
            QStringLiteral("background: %1").arg(Theme::separator().name(QColor::HexArgb)));
        row->addSpacing(2);
        row->addWidget(divider);
        row->addSpacing(2);
        add(ghost(large ? tr("Cancel") : tr("Esc")), &OverlayActionBar::cancel);
    };
    // A session started for one action (a recording, Ask Claude, text capture) offers that action alone;
    // the screenshot's choices would take its selection somewhere else.
    m_intent = session ? session->defaultIntent() : OverlayIntent::of(OverlayIntent::Kind::standard);
    const OverlayIntent intent = m_intent;
    const QString primary = intent.kind == OverlayIntent::Kind::standard
                                ? (large ? tr("Capture Screenshot") : tr("Capture"))
                                : actionTitle(intent);
    add(new StyledButton(std::make_unique<GradientButtonStyle>(R, H, large ? 16 : 12),
                         large ? primary : primary + QStringLiteral("  ↩"), glass),
        &OverlayActionBar::capture);
    if (intent.kind != OverlayIntent::Kind::standard) {
        addCancel();
        return;
    }
    add(ghost(tr("Copy"), "doc.on.doc"), &OverlayActionBar::copy);
    StyledButton *annotate = ghost(tr("Annotate"), "pencil.tip.crop.circle");
    annotate->setEnabled(!session ||
                         session->intentAvailable(OverlayIntent::of(OverlayIntent::Kind::annotate)));
    add(annotate, &OverlayActionBar::annotate);
    StyledButton *ask = ghost(tr("Ask Claude"), "bubble.left.and.text.bubble.right");
    ask->setToolTip(tr("Ask Claude about this area"));
    ask->setEnabled(!session || session->intentAvailable(OverlayIntent::of(OverlayIntent::Kind::askClaude)));
    add(ask, &OverlayActionBar::askClaude);
    addCancel();
}

QString OverlayActionBar::actionTitle(OverlayIntent intent)
{
    using Kind = OverlayIntent::Kind;
    switch (intent.kind) {
    case Kind::record:
        return intent.gif ? tr("Record GIF") : tr("Record");
    case Kind::copy:
        return tr("Copy");
    case Kind::annotate:
        return tr("Annotate");
    case Kind::ocr:
        return tr("Capture Text");
    case Kind::translate:
        return tr("Translate");
    case Kind::askClaude:
        return tr("Ask Claude");
    case Kind::scrolling:
        return tr("Capture Scrolling");
    case Kind::standard:
        break;
    }
    return tr("Capture");
}

void OverlayActionBar::setVisible(bool visible)
{
    // A bar just built comes in as it is; one that was hidden pops back.
    const bool reappears = visible && m_shownBefore && isHidden();
    QWidget::setVisible(visible);
    if (visible)
        m_shownBefore = true;
    if (reappears)
        pop();
}

void OverlayActionBar::pop()
{
    // Under Reduce Motion the overlay adds no pops at all.
    if (ReduceMotion::isOn())
        return;
    delete m_pop;
    const Spring &spring = Motion::selectionSpring();
    m_pop = Motion::layerAnimation(this, "popScale", spring.response, spring.dampingFraction);
    m_pop->setStartValue(popFrom);
    m_pop->setEndValue(qreal(1));
    setPopScale(popFrom);
    m_pop->start(QAbstractAnimation::DeleteWhenStopped);
}

void OverlayActionBar::setPopScale(qreal scale)
{
    if (m_popScale == scale)
        return;
    m_popScale = scale;
    auto *effect = dynamic_cast<ScaleEffect *>(graphicsEffect());
    if (scale == 1) {
        // At rest the bar is drawn directly again, not through an off-screen copy.
        setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new ScaleEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setScale(scale);
}

QStringList OverlayActionBar::buttonTexts() const
{
    QStringList texts;
    for (const StyledButton *button : findChildren<StyledButton *>())
        texts << button->text();
    return texts;
}

} // namespace quillo
