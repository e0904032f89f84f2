// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StickerButton.h"

#include "annotation/EditorDocument.h"
#include "editor/EditorStyleCommands.h"
#include "editor/EmojiCatalog.h"
#include "editor/EmojiPicker.h"
#include "editor/StickerPopover.h"
#include "ui/Popover.h"
#include "ui/Theme.h"

namespace quillo {

StickerButton::StickerButton(EditorDocument &document, EditorStyleCommands &commands,
                             const WindowSystem &windows, QWidget *parent)
    : MenuLabelButton(6, 4, parent), m_document(document), m_commands(commands), m_windows(windows)
{
    setToolTip(tr("Choose emoji"));
    setAccessibleName(tr("Choose emoji"));
    connect(this, &QAbstractButton::clicked, this, &StickerButton::togglePopover);
    connect(&document, &EditorDocument::stickerChanged, this, &StickerButton::refresh);
    refresh();
}

void StickerButton::refresh()
{
    setParts({text(m_document.sticker(), EmojiCatalog::emojiFont(17), &Theme::text)});
}

void StickerButton::togglePopover()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *content = new StickerPopover(m_document);
    m_popover = new Popover(content, m_windows, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(content, &StickerPopover::emojiChosen, this, [this](const QString &emoji) {
        m_commands.setEmoji(emoji);
        m_popover->close();
    });
    connect(content, &StickerPopover::pickerRequested, this, [this] {
        m_popover->close();
        openPicker();
    });
    m_popover->showBelow(this);
}

void StickerButton::pick(const QString &character)
{
    // A pick that went into the text being typed ends there: the field has the keyboard again.
    if (m_commands.emojiPicked(character) && m_picker)
        m_picker->close();
}

void StickerButton::openPicker()
{
    if (!m_picker) {
        auto *content = new EmojiPicker;
        m_picker = new Popover(content, m_windows, this);
        connect(content, &EmojiPicker::picked, this, [this](const QString &character) { pick(character); });
    }
    m_picker->showBelow(this);
}

} // namespace quillo
