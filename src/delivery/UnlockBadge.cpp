// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/UnlockBadge.h"

#include "ui/HUDBackground.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quillo {

namespace {

QLabel *text(const QString &content, QFont::Weight weight, const QColor &color)
{
    auto *label = new QLabel(content);
    label->setFont(Theme::systemFont(11, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

UnlockBadge::UnlockBadge(QWidget *parent) : QWidget(parent)
{
    constexpr int outside = 10;
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new HUDBackground(12, true, outside);
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(outside + 10, outside + 3, outside + 10, outside + 3);
    row->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(IconLibrary::pixmap(QStringLiteral("cursorarrow.motionlines"), 12, Theme::text(),
                                        devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(text(tr("Click-through"), QFont::Medium, Theme::text()));
    row->addWidget(text(QStringLiteral("·"), QFont::Normal, Theme::textTertiary()));
    auto *unlock = new QPushButton(tr("Unlock"));
    unlock->setFlat(true);
    unlock->setCursor(Qt::PointingHandCursor);
    unlock->setFont(Theme::systemFont(11, QFont::DemiBold));
    unlock->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }").arg(Theme::accent().name()));
    connect(unlock, &QPushButton::clicked, this, &UnlockBadge::unlockRequested);
    row->addWidget(unlock);
    resize(sizeHint());
}

} // namespace quillo
