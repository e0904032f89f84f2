// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace quillo {

// A round white action button of a Quick Access card: a symbol on a white disc, red for destructive
// actions; its title is the tooltip and the accessible name.
class HoverIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    HoverIconButton(const QString &symbol, const QString &title, bool destructive, int size,
                    QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    bool isDestructive() const { return m_destructive; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_symbol;
    bool m_destructive;
    int m_size;
    bool m_hover = false;
};

} // namespace quillo
