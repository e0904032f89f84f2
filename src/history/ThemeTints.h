// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace quillo {

// Theme colours a window put into its widgets' palettes and symbols, remembered so that they can be taken
// from the theme again when the light or dark scheme changes (the window calls apply() on its
// PaletteChange). Widgets that are gone are skipped. Main thread only.
class ThemeTints
{
public:
    using Color = QColor (*)();

    void tint(QWidget *widget, QPalette::ColorRole role, Color color);
    // A plain-text label in a font and a theme colour (the settings kit's, which follows the scheme itself).
    QLabel *label(const QString &text, const QFont &font, Color color, QWidget *parent);
    // A label showing a symbol of the icon library in a theme colour.
    QLabel *symbol(const QString &name, int points, Color color, QWidget *parent);
    // Gives every remembered widget its colour again. Palette changes it causes while it runs are not a
    // reason to run again: isApplying() says so.
    void apply();
    bool isApplying() const { return m_applying; }

private:
    struct Tint
    {
        QPointer<QWidget> widget;
        QPalette::ColorRole role;
        Color color;
    };
    struct Symbol
    {
        QPointer<QLabel> label;
        QString name;
        int points;
        Color color;
    };

    static void paintSymbol(QLabel &label, const QString &name, int points, Color color);

    QList<Tint> m_tints;
    QList<Symbol> m_symbols;
    bool m_applying = false;
};

} // namespace quillo
