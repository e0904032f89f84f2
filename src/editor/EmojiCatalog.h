// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace quillo {

// Emoji and symbols from ICU's character properties and names: the predicate that decides what may become a
// sticker, and the entries of the emoji and symbol picker.
class EmojiCatalog
{
public:
    enum class Section { emoji, symbols };

    struct Entry
    {
        QString text;
        // ICU's character name in lower case ("grinning face").
        QString name;
    };

    // Whether one user-perceived character is drawn as an emoji: its first scalar has Emoji_Presentation,
    // or has Emoji and lies above U+238C or is followed by more scalars (a variation selector, a
    // skin tone, a joiner). Plain letters, digits and "#" are not.
    static bool isEmojiCharacter(const QString &character);
    // The last user-perceived character of text (a whole flag or family), empty for empty text.
    static QString lastCharacter(const QString &text);

    // The system font at points with the colour emoji font first, so that emoji draw in colour.
    static QFont emojiFont(qreal points);

    // Every entry of a section, built once: emoji with faces first, symbols in code-point order.
    static const QList<Entry> &entries(Section section);
    // The entries whose name contains every word of query, ignoring case; all of them for a blank query.
    static QList<Entry> search(Section section, const QString &query);
};

} // namespace quillo
