// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsRow.h"

#include <QList>

class QCheckBox;

namespace quillo {

class TextPreferences;

// "Detect": one check box per kind of secret, each editing its bits of the redaction mask.
class RedactCategoriesRow : public SettingsRow
{
    Q_OBJECT

public:
    struct Item
    {
        QString label;
        qint64 bit;
    };

    static QList<Item> items();
    // The mask after ticking (on) or unticking an item's bits.
    static qint64 applied(qint64 mask, qint64 bit, bool on);

    explicit RedactCategoriesRow(TextPreferences &text, QWidget *parent = nullptr);

    QList<QCheckBox *> checkBoxes() const { return m_boxes; }

private:
    void showMask();

    TextPreferences &m_text;
    QList<QCheckBox *> m_boxes;
};

} // namespace quillo
