// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopShortcutParser.h"

#include <QHash>
#include <QKeySequence>
#include <QRegularExpression>

namespace quillo {

namespace {

struct DesktopKey
{
    const char *group;
    const char *key;
    int id;
};

constexpr DesktopKey gnomeKeys[] = {
    {"org.gnome.shell.keybindings", "screenshot", 28},
    {"org.gnome.shell.keybindings", "screenshot-window", 30},
    {"org.gnome.shell.keybindings", "show-screenshot-ui", 184},
    {"org.gnome.shell.keybindings", "show-screen-recording-ui", 184},
    {"org.gnome.settings-daemon.plugins.media-keys", "screenshot", 28},
    {"org.gnome.settings-daemon.plugins.media-keys", "screenshot-clip", 29},
    {"org.gnome.settings-daemon.plugins.media-keys", "area-screenshot", 30},
    {"org.gnome.settings-daemon.plugins.media-keys", "window-screenshot", 30},
    {"org.gnome.settings-daemon.plugins.media-keys", "area-screenshot-clip", 31},
    {"org.gnome.settings-daemon.plugins.media-keys", "window-screenshot-clip", 31},
    {"org.gnome.settings-daemon.plugins.media-keys", "screencast", 184},
};

// The desktop's screenshot tool registers its keys under its desktop file name (older Plasma: its name).
constexpr DesktopKey kdeKeys[] = {
    {"org.kde.spectacle.desktop", "FullScreenScreenShot", 28},
    {"org.kde.spectacle.desktop", "CurrentMonitorScreenShot", 28},
    {"org.kde.spectacle.desktop", "RectangularRegionScreenShot", 30},
    {"org.kde.spectacle.desktop", "ActiveWindowScreenShot", 30},
    {"org.kde.spectacle.desktop", "WindowUnderCursorScreenShot", 30},
    {"org.kde.spectacle.desktop", "_launch", 184},
    {"org.kde.spectacle.desktop", "RecordRegion", 184},
    {"org.kde.spectacle.desktop", "RecordScreen", 184},
    {"org.kde.spectacle.desktop", "RecordWindow", 184},
    {"spectacle", "FullScreenScreenShot", 28},
    {"spectacle", "CurrentMonitorScreenShot", 28},
    {"spectacle", "RectangularRegionScreenShot", 30},
    {"spectacle", "ActiveWindowScreenShot", 30},
    {"spectacle", "WindowUnderCursorScreenShot", 30},
    {"spectacle", "_launch", 184},
};

template <size_t N> std::optional<int> idOf(const DesktopKey (&table)[N], QStringView group, QStringView key)
{
    for (const DesktopKey &row : table) {
        if (group == QLatin1String(row.group) && key == QLatin1String(row.key))
            return row.id;
    }
    return std::nullopt;
}

std::optional<Qt::Key> gtkKey(const QString &name)
{
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        // Qt's keys for printable ASCII are the upper-case character codes.
        if (c.unicode() > 0x20 && c.unicode() < 0x7f)
            return static_cast<Qt::Key>(c.unicode());
        return std::nullopt;
    }
    static const QHash<QString, Qt::Key> named = {
        {QStringLiteral("print"), Qt::Key_Print},
        {QStringLiteral("escape"), Qt::Key_Escape},
        {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("return"), Qt::Key_Return},
        {QStringLiteral("kp_enter"), Qt::Key_Enter},
        {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("delete"), Qt::Key_Delete},
        {QStringLiteral("insert"), Qt::Key_Insert},
        {QStringLiteral("home"), Qt::Key_Home},
        {QStringLiteral("end"), Qt::Key_End},
        {QStringLiteral("page_up"), Qt::Key_PageUp},
        {QStringLiteral("prior"), Qt::Key_PageUp},
        {QStringLiteral("page_down"), Qt::Key_PageDown},
        {QStringLiteral("next"), Qt::Key_PageDown},
        {QStringLiteral("left"), Qt::Key_Left},
        {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("up"), Qt::Key_Up},
        {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("pause"), Qt::Key_Pause},
        {QStringLiteral("menu"), Qt::Key_Menu},
        {QStringLiteral("minus"), Qt::Key_Minus},
        {QStringLiteral("equal"), Qt::Key_Equal},
        {QStringLiteral("comma"), Qt::Key_Comma},
        {QStringLiteral("period"), Qt::Key_Period},
        {QStringLiteral("slash"), Qt::Key_Slash},
        {QStringLiteral("backslash"), Qt::Key_Backslash},
        {QStringLiteral("semicolon"), Qt::Key_Semicolon},
        {QStringLiteral("apostrophe"), Qt::Key_Apostrophe},
        {QStringLiteral("grave"), Qt::Key_QuoteLeft},
        {QStringLiteral("bracketleft"), Qt::Key_BracketLeft},
        {QStringLiteral("bracketright"), Qt::Key_BracketRight},
    };
    const QString lower = name.toLower();
    if (const auto it = named.constFind(lower); it != named.constEnd())
        return *it;
    static const QRegularExpression function(QStringLiteral("^f([1-9]|[12][0-9]|3[0-5])$"));
    if (const auto match = function.match(lower); match.hasMatch())
        return static_cast<Qt::Key>(Qt::Key_F1 + match.captured(1).toInt() - 1);
    return std::nullopt;
}

std::optional<Qt::KeyboardModifiers> gtkModifier(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("shift"))
        return Qt::ShiftModifier;
    if (lower == QLatin1String("control") || lower == QLatin1String("ctrl") ||
        lower == QLatin1String("ctl") || lower == QLatin1String("primary"))
        return Qt::ControlModifier;
    if (lower == QLatin1String("alt") || lower == QLatin1String("mod1"))
        return Qt::AltModifier;
    if (lower == QLatin1String("super") || lower == QLatin1String("mod4") || lower == QLatin1String("meta"))
        return Qt::MetaModifier;
    return std::nullopt;
}

QList<KeyChord> chords(const QStringList &texts, std::optional<KeyChord> (*parse)(const QString &))
{
    QList<KeyChord> result;
    for (const QString &text : texts) {
        // A key we cannot bind ourselves (a multimedia key, say) can never collide with our bindings.
        if (const auto chord = parse(text))
            result.append(*chord);
    }
    return result;
}

// Splits on commas that KConfig did not escape.
QStringList kdeFields(const QString &value)
{
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size() && value.at(i + 1) == QLatin1Char(',')) {
            current.append(QLatin1Char(','));
            ++i;
        } else if (value.at(i) == QLatin1Char(',')) {
            fields.append(current);
            current.clear();
        } else {
            current.append(value.at(i));
        }
    }
    fields.append(current);
    return fields;
}

} // namespace

std::optional<QStringList> DesktopShortcutParser::parseGVariantStrings(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1String("@as ")))
        rest = rest.mid(4).trimmed();
    const bool isList = rest.startsWith(QLatin1Char('['));
    if (isList) {
        if (!rest.endsWith(QLatin1Char(']')))
            return std::nullopt;
        rest = rest.mid(1, rest.size() - 2).trimmed();
    }
    QStringList strings;
    qsizetype i = 0;
    while (i < rest.size()) {
        const QChar quote = rest.at(i);
        if (quote != QLatin1Char('\'') && quote != QLatin1Char('"'))
            return std::nullopt;
        QString item;
        ++i;
        bool closed = false;
        for (; i < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if (c == QLatin1Char('\\') && i + 1 < rest.size()) {
                item.append(rest.at(++i));
            } else if (c == quote) {
                closed = true;
                ++i;
                break;
            } else {
                item.append(c);
            }
        }
        if (!closed)
            return std::nullopt;
        strings.append(item);
        while (i < rest.size() && rest.at(i).isSpace())
            ++i;
        if (i == rest.size())
            break;
        if (!isList || rest.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
        while (i < rest.size() && rest.at(i).isSpace())
            ++i;
    }
    if (!isList && strings.size() != 1)
        return std::nullopt;
    return strings;
}

std::optional<KeyChord> DesktopShortcutParser::parseGtkAccelerator(const QString &accelerator)
{
    Qt::KeyboardModifiers modifiers;
    QString rest = accelerator.trimmed();
    while (rest.startsWith(QLatin1Char('<'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('>'));
        if (close < 0)
            return std::nullopt;
        const auto modifier = gtkModifier(rest.mid(1, close - 1));
        if (!modifier)
            return std::nullopt;
        modifiers |= *modifier;
        rest = rest.mid(close + 1);
    }
    const auto key = gtkKey(rest);
    if (!key)
        return std::nullopt;
    return KeyChord::fromKey(*key, modifiers);
}

std::optional<KeyChord> DesktopShortcutParser::parseKdeShortcut(const QString &shortcut)
{
    const QString text = shortcut.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    return KeyChord::fromKey(combination.key(), combination.keyboardModifiers());
}

DesktopShortcutTable DesktopShortcutParser::fromGsettings(const QString &output)
{
    DesktopShortcutTable table;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype firstSpace = line.indexOf(QLatin1Char(' '));
        const qsizetype secondSpace = line.indexOf(QLatin1Char(' '), firstSpace + 1);
        if (firstSpace < 0 || secondSpace < 0)
            continue;
        const auto id = idOf(gnomeKeys, QStringView(line).left(firstSpace),
                             QStringView(line).mid(firstSpace + 1, secondSpace - firstSpace - 1));
        if (!id)
            continue;
        const auto strings = parseGVariantStrings(line.mid(secondSpace + 1));
        if (!strings)
            table.addUnreadable(*id);
        else
            table.add(*id, chords(*strings, &DesktopShortcutParser::parseGtkAccelerator));
    }
    return table;
}

DesktopShortcutTable DesktopShortcutParser::fromKglobalshortcutsrc(const QString &text)
{
    DesktopShortcutTable table;
    QString group;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const auto id = idOf(kdeKeys, group, QStringView(line).left(equals).trimmed());
        if (!id)
            continue;
        // "active shortcuts,default shortcuts,description"; several shortcuts are separated by a tab, which
        // KConfig writes as the two characters "\t".
        QString active = kdeFields(line.mid(equals + 1)).constFirst();
        active.replace(QLatin1String("\\t"), QLatin1String("\t"));
        table.add(*id, chords(active.split(QLatin1Char('\t'), Qt::SkipEmptyParts),
                              &DesktopShortcutParser::parseKdeShortcut));
    }
    return table;
}

} // namespace quillo
