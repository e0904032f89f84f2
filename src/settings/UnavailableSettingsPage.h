// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// The page of a tab whose subsystem is not part of this build: it says so.
class UnavailableSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit UnavailableSettingsPage(const QString &title, QWidget *parent = nullptr);

    static QString message(const QString &title);
};

} // namespace quillo
