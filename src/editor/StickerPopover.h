// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

namespace quillo {

class EditorDocument;

// The sticker tool's emoji chooser: a grid of forty common emoji, the current one tinted, and a button that
// opens the full emoji and symbol picker.
class StickerPopover : public QWidget
{
    Q_OBJECT
public:
    static constexpr int columns = 8;
    static constexpr int cell = 30;

    static const QStringList &choices();

    explicit StickerPopover(EditorDocument &document, QWidget *parent = nullptr);

signals:
    void emojiChosen(const QString &emoji);
    void pickerRequested();
};

} // namespace quillo
