// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

class SettingsText;
class StyledButton;

// A warning on the Shortcuts page: an amber triangle, a title, a detail line and an optional button, on an
// accent-tinted card.
class ConflictBanner : public QWidget
{
    Q_OBJECT

public:
    // An empty button title shows no button.
    ConflictBanner(const QString &title, const QString &detail, const QString &button = {},
                   QWidget *parent = nullptr);

    SettingsText *titleText() const { return m_title; }
    SettingsText *detailText() const { return m_detail; }
    // Null without a button.
    StyledButton *button() const { return m_button; }

    void setDetail(const QString &detail);
    void setTitle(const QString &title);

signals:
    void buttonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsText *m_title;
    SettingsText *m_detail;
    StyledButton *m_button = nullptr;
};

} // namespace quillo
