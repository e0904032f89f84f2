// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

#include <QVariant>
#include <QWidget>

#include <functional>

namespace quillo {

class FlowChip;

// A single choice among values shown as chips that wrap into rows. Items are compared as QVariants and
// must be distinct; a selection equal to no item selects no chip. A click on a chip, the selected one
// too, reports its item; the owner decides what that means.
class FlowChips : public QWidget
{
    Q_OBJECT

public:
    using Label = std::function<QString(const QVariant &)>;
    static constexpr int spacing = 6;

    // The cases of an enumeration as items, in declaration order (int values).
    template <typename E> static QVariantList enumItems()
    {
        QVariantList items;
        for (const E value : enumCases<E>())
            items.append(int(value));
        return items;
    }

    FlowChips(const QVariantList &items, const QVariant &selected, Label label, QWidget *parent = nullptr);

    const QVariantList &items() const { return m_items; }
    // Rebuilds the chips only when the list really changed.
    void setItems(const QVariantList &items);
    QVariant selected() const { return m_selected; }
    void setSelected(const QVariant &selected);
    QList<FlowChip *> chips() const { return m_chips; }

signals:
    void picked(const QVariant &item);

private:
    void rebuild();
    void showSelection();

    QVariantList m_items;
    QVariant m_selected;
    Label m_label;
    QList<FlowChip *> m_chips;
};

} // namespace quillo
