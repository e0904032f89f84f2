// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/KeystrokeNaming.h"

#include <QHash>

namespace quillo {

namespace {

constexpr quint32 keysymSpace = 0x0020;
constexpr quint32 keysymBackSpace = 0xff08;
constexpr quint32 keysymTab = 0xff09;
constexpr quint32 keysymLeftTab = 0xfe20; // Shift+Tab on most layouts
constexpr quint32 keysymReturn = 0xff0d;
constexpr quint32 keysymEscape = 0xff1b;
constexpr quint32 keysymKeypadEnter = 0xff8d;
constexpr quint32 keysymF1 = 0xffbe;

const QHash<quint32, QString> &symbols()
{
    static const QHash<quint32, QString> table = [] {
        QHash<quint32, QString> keys{
            {keysymReturn, QStringLiteral("↩")},   {keysymKeypadEnter, QStringLiteral("⌤")},
            {keysymTab, QStringLiteral("⇥")},      {keysymLeftTab, QStringLiteral("⇥")},
            {keysymSpace, QStringLiteral("␣")},    {keysymBackSpace, QStringLiteral("⌫")},
            {0xffff, QStringLiteral("⌦")}, // Delete
            {keysymEscape, QStringLiteral("esc")}, {0xff51, QStringLiteral("←")},
            {0xff53, QStringLiteral("→")},         {0xff54, QStringLiteral("↓")},
            {0xff52, QStringLiteral("↑")},         {0xff50, QStringLiteral("↖")}, // Home
            {0xff57, QStringLiteral("↘")},                                        // End
            {0xff55, QStringLiteral("⇞")},                                        // Page Up
            {0xff56, QStringLiteral("⇟")},                                        // Page Down
        };
        for (int i = 0; i < 12; ++i)
            keys.insert(keysymF1 + quint32(i), QStringLiteral("F%1").arg(i + 1));
        return keys;
    }();
    return table;
}

bool neverTyped(quint32 keysym)
{
    return keysym == keysymReturn || keysym == keysymKeypadEnter || keysym == keysymTab ||
           keysym == keysymLeftTab || keysym == keysymEscape;
}

QString withoutControlCharacters(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).category() == QChar::Other_Control)
        ++begin;
    while (end > begin && text.at(end - 1).category() == QChar::Other_Control)
        --end;
    return text.mid(begin, end - begin);
}

QString modifierNames(Qt::KeyboardModifiers modifiers)
{
    QString names;
    const std::pair<Qt::KeyboardModifier, const char *> order[] = {{Qt::ControlModifier, "Ctrl+"},
                                                                   {Qt::AltModifier, "Alt+"},
                                                                   {Qt::ShiftModifier, "Shift+"},
                                                                   {Qt::MetaModifier, "Super+"}};
    for (const auto &[modifier, name] : order)
        if (modifiers.testFlag(modifier))
            names += QLatin1String(name);
    return names;
}

} // namespace

bool KeystrokeNaming::isPlain(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QString KeystrokeNaming::keyText(const KeyPress &key, bool secret)
{
    const bool plain = isPlain(key.modifiers);
    if (key.keysym == keysymSpace && plain)
        return secret ? QString(maskCharacter) : QStringLiteral(" ");
    if (key.keysym == keysymBackSpace && plain)
        return QStringLiteral("⌫");
    if (const auto symbol = symbols().constFind(key.keysym); symbol != symbols().constEnd())
        return *symbol;
    const QString characters = withoutControlCharacters(plain ? key.text : key.unmodifiedText);
    return secret && !characters.isEmpty() ? QString(maskCharacter) : characters;
}

KeystrokeNaming::Outcome KeystrokeNaming::describe(const KeyPress &key, bool secret)
{
    Outcome outcome;
    outcome.plain = isPlain(key.modifiers);
    // A held shortcut is shown once; a held letter keeps typing.
    if (!outcome.plain && key.repeat)
        return Outcome{};
    const QString text = keyText(key, secret);
    if (text.isEmpty())
        return outcome;
    const qsizetype characters = text.toUcs4().size();
    if (outcome.plain && characters <= 1 && !neverTyped(key.keysym)) {
        outcome.entry = Entry{text, true};
        return outcome;
    }
    outcome.entry = Entry{modifierNames(key.modifiers) + (characters == 1 ? text.toUpper() : text), false};
    return outcome;
}

} // namespace quillo
