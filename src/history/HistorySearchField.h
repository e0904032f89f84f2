// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace quillo {

// The history window's search field: the magnifier, a frameless line edit, a rounded fill and the accent
// ring while the field has focus.
class HistorySearchField : public QWidget
{
    Q_OBJECT

public:
    explicit HistorySearchField(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintIcon();

    QLabel *m_icon;
    QLineEdit *m_edit;
};

} // namespace quillo
