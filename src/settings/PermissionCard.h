// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

class GrantedCheck;
class StyledButton;

// One permission the application needs: what it is for, and the action that fits its state: "Grant" before
// the user was asked, a spinner with "Open Settings" while a request is pending, a green check once granted.
// The card decides nothing about permissions; its owner gives the state and acts on the two requests.
class PermissionCard : public QWidget
{
    Q_OBJECT

public:
    enum class Trailing { grant, pending, granted };

    PermissionCard(const QString &symbol, const QString &title, const QString &detail, bool optional,
                   QWidget *parent = nullptr);

    void setState(bool granted, bool pending);
    Trailing trailing() const { return m_trailing; }
    static Trailing trailingFor(bool granted, bool pending);

    StyledButton *grantButton() const { return m_grant; }
    StyledButton *openSettingsButton() const { return m_openSettings; }
    // Null until the card is granted.
    GrantedCheck *check() const { return m_check; }

signals:
    void grantRequested();
    void openSettingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Trailing m_trailing = Trailing::grant;
    StyledButton *m_grant;
    StyledButton *m_openSettings;
    QWidget *m_pending;
    QWidget *m_checkHolder;
    GrantedCheck *m_check = nullptr;
};

} // namespace quillo
