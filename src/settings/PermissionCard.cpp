// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PermissionCard.h"

#include "settings/GrantedCheck.h"
#include "settings/OutlinedCard.h"
#include "settings/SettingsText.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quillo {

namespace {

// A small turning arc: the request is still open.
class Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(16, 16);
        m_turn = new QVariantAnimation(this);
        m_turn->setStartValue(0.0);
        m_turn->setEndValue(360.0);
        m_turn->setDuration(900);
        m_turn->setLoopCount(-1);
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
            m_angle = angle.toDouble();
            update();
        });
    }

protected:
    // It turns only while it can be seen.
    void showEvent(QShowEvent *) override { m_turn->start(); }
    void hideEvent(QHideEvent *) override { m_turn->stop(); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::textSecondary(), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), int(-m_angle * 16), 270 * 16);
    }

private:
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

// The "Optional" capsule next to the title.
class Badge : public QLabel
{
public:
    Badge(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setFont(Theme::systemFont(10, QFont::DemiBold));
        setContentsMargins(5, 1, 5, 1);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fill());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setPen(Theme::textSecondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
        (void)event;
    }
};

} // namespace

PermissionCard::PermissionCard(const QString &symbol, const QString &title, const QString &detail,
                               bool optional, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto *icon = new QLabel(this);
    icon->setFixedWidth(28);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(IconLibrary::pixmap(symbol, 18, Theme::accent(), devicePixelRatioF()));
    layout->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new SettingsText(title, Theme::headlineFont(), &Theme::text, this));
    if (optional)
        titleRow->addWidget(new Badge(tr("Optional"), this));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *detailText = new SettingsText(detail, Theme::captionFont(), &Theme::textSecondary, this);
    detailText->setWordWrap(true);
    texts->addWidget(detailText);
    layout->addLayout(texts, 1);

    // Only the control of the state is shown, so the texts get all the room the others would take.
    auto *trailing = new QWidget(this);
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    m_grant = new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 14), tr("Grant"), trailing);
    m_pending = new QWidget(trailing);
    auto *pendingRow = new QHBoxLayout(m_pending);
    pendingRow->setContentsMargins(0, 0, 0, 0);
    pendingRow->setSpacing(8);
    pendingRow->addWidget(new Spinner(m_pending));
    m_openSettings =
        new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Open Settings"), m_pending);
    pendingRow->addWidget(m_openSettings);
    m_checkHolder = new QWidget(trailing);
    auto *checkRow = new QHBoxLayout(m_checkHolder);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addStretch(1);
    trailingRow->addWidget(m_grant);
    trailingRow->addWidget(m_pending);
    trailingRow->addWidget(m_checkHolder);
    layout->addWidget(trailing, 0, Qt::AlignVCenter);

    connect(m_grant, &QAbstractButton::clicked, this, &PermissionCard::grantRequested);
    connect(m_openSettings, &QAbstractButton::clicked, this, &PermissionCard::openSettingsRequested);
    setState(false, false);
}

PermissionCard::Trailing PermissionCard::trailingFor(bool granted, bool pending)
{
    if (granted)
        return Trailing::granted;
    return pending ? Trailing::pending : Trailing::grant;
}

void PermissionCard::setState(bool granted, bool pending)
{
    const Trailing trailing = trailingFor(granted, pending);
    m_trailing = trailing;
    if (trailing != Trailing::granted && m_check) {
        m_check->deleteLater();
        m_check = nullptr;
    }
    if (trailing == Trailing::granted && !m_check) {
        // A new check each time the card turns granted, so that it draws itself again.
        m_check = new GrantedCheck(m_checkHolder);
        static_cast<QHBoxLayout *>(m_checkHolder->layout())->addWidget(m_check);
    }
    m_grant->setVisible(trailing == Trailing::grant);
    m_pending->setVisible(trailing == Trailing::pending);
    m_checkHolder->setVisible(trailing == Trailing::granted);
}

void PermissionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintOutlinedCard(painter, QRectF(rect()), Theme::surface(), Theme::separator());
}

} // namespace quillo
