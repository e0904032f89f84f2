// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MenuLabelButton.h"

#include <QStringList>

#include <functional>

namespace quillo {

// The pop-up of one style's options (arrow style, text style, blur mode): the current option's name as
// its label, one plain item per option. Choosing an option, the current one too, calls pick with its index.
class StyleMenu : public MenuLabelButton
{
    Q_OBJECT
public:
    static constexpr qreal minTitleWidth = 80;

    StyleMenu(const QString &title, const QStringList &items, std::function<void(int)> pick,
              QWidget *parent = nullptr);

    // The menu of options, labelled by label, that hands the chosen option to pick.
    template <typename T>
    static StyleMenu *make(const QString &title, const QList<T> &options,
                           const std::function<QString(T)> &label, const std::function<void(T)> &pick,
                           QWidget *parent = nullptr)
    {
        QStringList items;
        for (const T &option : options)
            items.append(label(option));
        return new StyleMenu(
            title, items, [options, pick](int index) { pick(options.at(index)); }, parent);
    }
};

} // namespace quillo
