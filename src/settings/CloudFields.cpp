// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CloudFields.h"

#include "settings/SettingsRow.h"
#include "settings/SettingsText.h"
#include "ui/HToggle.h"
#include "ui/Theme.h"

#include <QLineEdit>

namespace quillo::CloudFields {

QLineEdit *textField(const QString &value, const QString &placeholder,
                     std::function<void(const QString &)> edited)
{
    auto *field = new QLineEdit(value);
    field->setPlaceholderText(placeholder);
    field->setFixedWidth(fieldWidth);
    QObject::connect(field, &QLineEdit::textEdited, field, std::move(edited));
    return field;
}

HToggle *toggle(bool on, std::function<void(bool)> flipped)
{
    auto *toggle = new HToggle(QString());
    toggle->setFixedSize(toggle->minimumSizeHint().height() + 8, toggle->minimumSizeHint().height());
    toggle->setChecked(on);
    QObject::connect(toggle, &HToggle::clicked, toggle, std::move(flipped));
    return toggle;
}

SettingsText *note(QWidget *parent, bool warning)
{
    auto *text = new SettingsText(QString(), Theme::captionFont(),
                                  warning ? &Theme::danger : &Theme::textSecondary, parent);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setContentsMargins(SettingsRow::horizontalPadding, 0, SettingsRow::horizontalPadding,
                             SettingsRow::verticalPadding);
    text->hide();
    return text;
}

} // namespace quillo::CloudFields
