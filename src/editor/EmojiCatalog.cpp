// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EmojiCatalog.h"

#include "ui/Theme.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

#include <unicode/uchar.h>

namespace quillo {

namespace {

bool has(char32_t scalar, UProperty property)
{
    return u_hasBinaryProperty(UChar32(scalar), property);
}

QString characterName(char32_t scalar)
{
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(scalar), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(buffer, length).toLower();
}

bool isSymbol(char32_t scalar)
{
    // Arrows, mathematical and technical signs, shapes and dingbats that have no emoji form, and currency.
    const int category = u_charType(UChar32(scalar));
    const bool symbolic =
        category == U_MATH_SYMBOL || category == U_CURRENCY_SYMBOL || category == U_OTHER_SYMBOL;
    return symbolic && !has(scalar, UCHAR_EMOJI) && scalar >= 0x2000 && scalar < 0x2C00;
}

bool isPickerEmoji(char32_t scalar)
{
    // Keycap bases, regional indicators and skin-tone modifiers only make sense inside a sequence.
    if (has(scalar, UCHAR_EMOJI_COMPONENT) && !has(scalar, UCHAR_EMOJI_PRESENTATION))
        return false;
    if (has(scalar, UCHAR_EMOJI_MODIFIER) || (scalar >= 0x1F1E6 && scalar <= 0x1F1FF))
        return false;
    if (has(scalar, UCHAR_EMOJI_PRESENTATION))
        return true;
    return has(scalar, UCHAR_EMOJI) && scalar > 0x238C;
}

// Faces first, then people and gestures, nature and objects, travel, and the older symbol blocks.
int emojiRank(char32_t scalar)
{
    if (scalar >= 0x1F600 && scalar <= 0x1F64F)
        return 0;
    if (scalar >= 0x1F900 && scalar <= 0x1FAFF)
        return 1;
    if (scalar >= 0x1F300 && scalar <= 0x1F5FF)
        return 2;
    if (scalar >= 0x1F680 && scalar <= 0x1F6FF)
        return 3;
    return 4;
}

QList<EmojiCatalog::Entry> build(EmojiCatalog::Section section)
{
    QList<EmojiCatalog::Entry> list;
    for (char32_t scalar = 0x2000; scalar < 0x1FB00; ++scalar) {
        if (section == EmojiCatalog::Section::symbols ? !isSymbol(scalar) : !isPickerEmoji(scalar))
            continue;
        QString text = QString::fromUcs4(&scalar, 1);
        // Text-default emoji ask for their coloured form, as the palette's own picks do.
        if (section == EmojiCatalog::Section::emoji && !has(scalar, UCHAR_EMOJI_PRESENTATION))
            text.append(QChar(0xFE0F));
        list.append({text, characterName(scalar)});
    }
    if (section == EmojiCatalog::Section::emoji) {
        std::stable_sort(list.begin(), list.end(),
                         [](const EmojiCatalog::Entry &a, const EmojiCatalog::Entry &b) {
                             return emojiRank(a.text.toUcs4().first()) < emojiRank(b.text.toUcs4().first());
                         });
    }
    return list;
}

} // namespace

bool EmojiCatalog::isEmojiCharacter(const QString &character)
{
    const QList<uint> scalars = character.toUcs4();
    if (scalars.isEmpty())
        return false;
    const char32_t first = scalars.first();
    if (has(first, UCHAR_EMOJI_PRESENTATION))
        return true;
    return has(first, UCHAR_EMOJI) && (first > 0x238C || scalars.size() > 1);
}

QString EmojiCatalog::lastCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype end = finder.position();
    const qsizetype start = finder.toPreviousBoundary();
    return text.mid(start, end - start);
}

QFont EmojiCatalog::emojiFont(qreal points)
{
    QFont font = Theme::systemFont(points);
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    return font;
}

const QList<EmojiCatalog::Entry> &EmojiCatalog::entries(Section section)
{
    static const QList<Entry> emoji = build(Section::emoji);
    static const QList<Entry> symbols = build(Section::symbols);
    return section == Section::emoji ? emoji : symbols;
}

QList<EmojiCatalog::Entry> EmojiCatalog::search(Section section, const QString &query)
{
    const QStringList words = query.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return entries(section);
    QList<Entry> found;
    for (const Entry &entry : entries(section)) {
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString &word) { return entry.name.contains(word); }))
            found.append(entry);
    }
    return found;
}

} // namespace quillo
