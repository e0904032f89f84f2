// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

// Our bundled symbolic icons behind the symbol names the interface uses ("checkmark",
// "photo.stack.fill", ...). Icons are drawn in one colour, tinted at render time like text.
class IconLibrary
{
public:
    // The resource path of a symbol, or nullopt for a name we have no icon for.
    static std::optional<QString> resourcePath(const QString &symbolName);
    static QStringList symbolNames();
    // A square pixmap of side points at the device pixel ratio, in the given colour; a null
    // pixmap for an unknown name (logged once per name).
    static QPixmap pixmap(const QString &symbolName, qreal points, const QColor &color,
                          qreal devicePixelRatio = 1);
    static QIcon icon(const QString &symbolName, const QColor &color);
    // What a symbol stands for, in words, for an icon-only control ("Undo" for
    // "arrow.uturn.backward"); the symbol's own words for one without a known meaning.
    static QString meaning(const QString &symbolName);
};

} // namespace quillo
