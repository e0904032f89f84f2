// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSizeF>

namespace quillo {

// The label of a toolbar pop-up: a row of parts (text, a colour swatch, a line-weight sample) and a small
// chevron, on a hover fill. With a menu it opens the menu below itself; otherwise it is a plain button.
class MenuLabelButton : public KitButton
{
    Q_OBJECT
public:
    static constexpr qreal height = 30;
    static constexpr qreal radius = 8;

    struct Part
    {
        enum class Kind { text, swatch, capsule };
        Kind kind = Kind::text;
        QString text;
        QFont font;
        QColor color;
        // A colour of the theme, read at each paint in place of color (it follows a switch of scheme).
        QColor (*themeColor)() = nullptr;
        // swatch and capsule: the size drawn; text: its minimum width (0 for none).
        QSizeF size;
    };

    static Part text(const QString &text, const QFont &font, const QColor &color, qreal minWidth = 0);
    static Part swatch(quint32 hex, qreal diameter);
    static Part capsule(QSizeF size, const QColor &color);
    // The same in a colour of the theme, such as &Theme::text.
    static Part text(const QString &text, const QFont &font, QColor (*themeColor)(), qreal minWidth = 0);
    static Part capsule(QSizeF size, QColor (*themeColor)());

    explicit MenuLabelButton(qreal padding, qreal spacing, QWidget *parent = nullptr);

    void setParts(const QList<Part> &parts);
    const QList<Part> &parts() const { return m_parts; }
    // The menu shown on a click, owned by this button; null for none.
    QMenu *menu() const { return m_menu; }
    QMenu *makeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal partWidth(const Part &part) const;
    void openMenu();

    qreal m_padding;
    qreal m_spacing;
    QList<Part> m_parts;
    QPointer<QMenu> m_menu;
};

} // namespace quillo
