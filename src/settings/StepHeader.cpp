// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/StepHeader.h"

#include "settings/SettingsResources.h"
#include "settings/SettingsText.h"
#include "ui/IconLibrary.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace quillo {

namespace {
const Spring popSpring{0.34, 0.68, 0};
constexpr int glowRadius = 24;
} // namespace

class StepHeader::Icon : public QWidget
{
public:
    explicit Icon(const std::optional<QString> &symbol, QWidget *parent) : QWidget(parent), m_symbol(symbol)
    {
        // The mark's glow is painted here, not by a shadow effect: the step around it fades in through an
        // effect of its own, and Qt cannot nest the two.
        const int side = symbol ? tileSide : markSide + 2 * glowRadius;
        setFixedSize(side, side);
        if (!symbol)
            loadSettingsResources();
    }

    qreal pop = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal amount = std::clamp(pop, 0.0, 1.2);
        painter.setOpacity(std::min(1.0, amount));
        const QPointF centre = QRectF(rect()).center();
        const qreal scale = 0.6 + 0.4 * amount;
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        if (!m_symbol) {
            QColor glow = Theme::accentLight();
            glow.setAlphaF(0.35f);
            QRadialGradient halo(centre, markSide / 2.0 + glowRadius);
            halo.setColorAt(0.55, glow);
            glow.setAlphaF(0);
            halo.setColorAt(1, glow);
            painter.fillRect(rect(), halo);
            const QIcon mark(QStringLiteral(":/quillo/settings/AppMark.svg"));
            const QRect face(glowRadius, glowRadius, markSide, markSide);
            painter.drawPixmap(face, mark.pixmap(face.size(), devicePixelRatioF()));
            return;
        }
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(tile, Theme::accentGradient(QRectF(rect())));
        const QPixmap symbol = IconLibrary::pixmap(*m_symbol, 24, Qt::white, devicePixelRatioF());
        painter.drawPixmap(QPointF(centre.x() - 12, centre.y() - 12), symbol);
    }

private:
    std::optional<QString> m_symbol;
};

StepHeader::StepHeader(const std::optional<QString> &symbol, const QString &title, const QString &subtitle,
                       QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_icon = new Icon(symbol, this);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new SettingsText(title, symbol ? Theme::systemFont(20, QFont::Bold) : Theme::displayFont(),
                               &Theme::text, this);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setWordWrap(true);
    m_title->setFixedWidth(titleWidth);
    // The texts never change, so their wrapped height is known now; a nested layout would not ask for it.
    m_title->setMinimumHeight(m_title->heightForWidth(titleWidth));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_subtitle = new SettingsText(subtitle, Theme::bodyFont(), &Theme::textSecondary, this);
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFixedWidth(subtitleWidth);
    m_subtitle->setMinimumHeight(m_subtitle->heightForWidth(subtitleWidth));
    layout->addWidget(m_subtitle, 0, Qt::AlignHCenter);
}

qreal StepHeader::pop() const
{
    return m_icon->pop;
}

void StepHeader::setPop(qreal pop)
{
    m_icon->pop = pop;
    m_icon->update();
}

void StepHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_popped)
        return;
    m_popped = true;
    Motion::animateView(this, "pop", 1.0, popSpring);
}

} // namespace quillo
