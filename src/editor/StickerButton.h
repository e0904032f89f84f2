// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MenuLabelButton.h"
#include "ui/Popover.h"

#include <QPointer>

namespace quillo {

class EditorDocument;
class EditorStyleCommands;
class WindowSystem;

// The sticker tool's style control: the current emoji and a chevron. It toggles the emoji grid; the grid's
// "Emoji & Symbols…" closes it and opens the full picker, whose picks go on arriving until it is dismissed.
class StickerButton : public MenuLabelButton
{
    Q_OBJECT
public:
    StickerButton(EditorDocument &document, EditorStyleCommands &commands, const WindowSystem &windows,
                  QWidget *parent = nullptr);

    Popover *popover() const { return m_popover; }
    Popover *picker() const { return m_picker; }
    void togglePopover();
    void openPicker();

private:
    void refresh();
    void pick(const QString &character);

    EditorDocument &m_document;
    EditorStyleCommands &m_commands;
    const WindowSystem &m_windows;
    QPointer<Popover> m_popover;
    QPointer<Popover> m_picker;
};

} // namespace quillo
