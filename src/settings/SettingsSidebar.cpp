// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsSidebar.h"

#include "core/AssignIfChanged.h"
#include "settings/SettingsTabInfo.h"
#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>

namespace quillo {

namespace {

constexpr int tileSide = 20;
constexpr int tileRadius = 5;
constexpr int symbolPoints = 11;
constexpr int rowInset = 8;

// One page: its tile and title, on a rounded highlight while selected or hovered.
class SidebarDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(rowInset, 1, -rowInset, -1);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        if (selected || hovered) {
            QPainterPath shape;
            shape.addRoundedRect(row, 6, 6);
            painter->fillPath(shape, selected ? Theme::fillStrong() : Theme::fill());
        }
        const auto tab = SettingsTab(index.data(Qt::UserRole).toInt());
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QPointF tileAt(row.left() + 8, row.center().y() - tileSide / 2.0);
        painter->drawPixmap(tileAt, SettingsSidebar::tile(tab, ratio));
        painter->setFont(Theme::bodyFont());
        painter->setPen(Theme::text());
        const QRectF text(tileAt.x() + tileSide + 8, row.top(), row.right() - tileAt.x() - tileSide - 16,
                          row.height());
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, int(text.width())));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {SettingsSidebar::idealWidth, SettingsSidebar::rowHeight};
    }
};

} // namespace

SettingsSidebar::SettingsSidebar(SettingsTab tab, QWidget *parent) : QListWidget(parent), m_tab(tab)
{
    setItemDelegate(new SidebarDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    // The pane behind the list draws the sidebar's background.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    for (SettingsTab each : allSettingsTabs) {
        auto *item = new QListWidgetItem(SettingsTabInfo::of(each).title, this);
        item->setData(Qt::UserRole, int(each));
        item->setData(Qt::AccessibleTextRole, item->text());
    }
    setTab(tab);
    connect(this, &QListWidget::currentItemChanged, this, &SettingsSidebar::onCurrentChanged);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        // A click on empty space clears the selection; the shown page stays selected.
        if (selectedItems().isEmpty())
            setTab(m_tab);
    });
}

QListWidgetItem *SettingsSidebar::itemFor(SettingsTab tab) const
{
    return item(
        int(std::find(allSettingsTabs.begin(), allSettingsTabs.end(), tab) - allSettingsTabs.begin()));
}

void SettingsSidebar::setTab(SettingsTab tab)
{
    m_tab = tab;
    m_settingTab = true;
    QListWidgetItem *chosen = itemFor(tab);
    setCurrentItem(chosen);
    chosen->setSelected(true);
    m_settingTab = false;
}

void SettingsSidebar::onCurrentChanged(QListWidgetItem *current)
{
    if (m_settingTab || !current)
        return;
    const auto tab = SettingsTab(current->data(Qt::UserRole).toInt());
    assignIfChanged(m_tab, tab, this, &SettingsSidebar::tabChosen, tab);
}

QPixmap SettingsSidebar::tile(SettingsTab tab, qreal devicePixelRatio)
{
    const SettingsTabInfo info = SettingsTabInfo::of(tab);
    QPixmap pixmap(QSize(tileSide, tileSide) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, tileSide, tileSide), tileRadius, tileRadius);
    painter.fillPath(shape, Theme::colorFromHex(info.tileColor));
    const QPixmap symbol = IconLibrary::pixmap(info.symbol, symbolPoints, Qt::white, devicePixelRatio);
    if (!symbol.isNull()) {
        const qreal side = symbol.width() / devicePixelRatio;
        painter.drawPixmap(QPointF((tileSide - side) / 2, (tileSide - side) / 2), symbol);
    }
    return pixmap;
}

QSize SettingsSidebar::sizeHint() const
{
    return {idealWidth, QListWidget::sizeHint().height()};
}

} // namespace quillo
