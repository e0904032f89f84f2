// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/UnavailableSettingsPage.h"

#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"

#include <QVBoxLayout>

namespace quillo {

UnavailableSettingsPage::UnavailableSettingsPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *group = new SettingsGroup(QString(), QString(), this);
    group->addRow(new SettingsRow(message(title), QString(), nullptr));
    layout->addWidget(group);
}

QString UnavailableSettingsPage::message(const QString &title)
{
    return tr("%1 is not available in this build.").arg(title);
}

} // namespace quillo
