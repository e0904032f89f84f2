// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StickerPopover.h"

#include "annotation/EditorDocument.h"
#include "editor/EmojiCatalog.h"
#include "editor/SeparatorLine.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HoverFill.h"
#include "ui/KitButton.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr qreal cellRadius = 7;

// One emoji of the grid; the current sticker sits on an accent tint and takes no hover fill.
class EmojiCell : public KitButton
{
public:
    EmojiCell(const QString &emoji, bool current, QWidget *parent) : KitButton(parent), m_current(current)
    {
        setText(emoji);
        setFixedSize(StickerPopover::cell, StickerPopover::cell);
        HoverFill::apply(this, cellRadius, !current);
        setAccessibleName(emoji);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::accentTint());
            painter.drawRoundedRect(QRectF(rect()), cellRadius, cellRadius);
        }
        painter.setFont(EmojiCatalog::emojiFont(20));
        painter.setPen(Theme::text());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_current;
};

QString scalars(std::initializer_list<char32_t> codes)
{
    const std::u32string text(codes);
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

} // namespace

const QStringList &StickerPopover::choices()
{
    static const QStringList list = {
        scalars({0x1F44D}),        scalars({0x1F44E}),        scalars({0x1F44F}),
        scalars({0x1F64C}),        scalars({0x1F449}),        scalars({0x1F448}),
        scalars({0x1F446}),        scalars({0x1F447}),        scalars({0x2705}),
        scalars({0x274C}),         scalars({0x26A0, 0xFE0F}), scalars({0x2757, 0xFE0F}),
        scalars({0x2753}),         scalars({0x1F4A1}),        scalars({0x2B50, 0xFE0F}),
        scalars({0x1F525}),        scalars({0x2764, 0xFE0F}), scalars({0x1F389}),
        scalars({0x1F680}),        scalars({0x2728}),         scalars({0x1F440}),
        scalars({0x1F914}),        scalars({0x1F602}),        scalars({0x1F60D}),
        scalars({0x1F605}),        scalars({0x1F60E}),        scalars({0x1F648}),
        scalars({0x1F64F}),        scalars({0x1F4AF}),        scalars({0x1F41B}),
        scalars({0x1F4CC}),        scalars({0x1F512}),        scalars({0x1F3AF}),
        scalars({0x1F6D1}),        scalars({0x23F1, 0xFE0F}), scalars({0x1F4CE}),
        scalars({0x27A1, 0xFE0F}), scalars({0x2B05, 0xFE0F}), scalars({0x2B06, 0xFE0F}),
        scalars({0x2B07, 0xFE0F}),
    };
    return list;
}

StickerPopover::StickerPopover(EditorDocument &document, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    for (int i = 0; i < choices().size(); ++i) {
        const QString emoji = choices().at(i);
        auto *cell = new EmojiCell(emoji, emoji == document.sticker(), this);
        connect(cell, &QAbstractButton::clicked, this, [this, emoji] { emit emojiChosen(emoji); });
        grid->addWidget(cell, i / columns, i % columns);
    }
    layout->addLayout(grid);
    layout->addWidget(new SeparatorLine(QSize(0, 1), this));
    auto *more =
        new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Emoji & Symbols…"), this);
    more->setSymbol(QStringLiteral("globe"));
    more->setShowsTitleAndSymbol(true);
    more->setToolTip(tr("Pick any emoji or symbol from the full character picker"));
    connect(more, &QAbstractButton::clicked, this, &StickerPopover::pickerRequested);
    layout->addWidget(more, 0, Qt::AlignLeft);
}

} // namespace quillo
