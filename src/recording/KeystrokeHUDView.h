// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace quillo {

// The keystroke panel's content: the pill at the bottom centre, 28 points above the panel's bottom edge.
class KeystrokeHUDView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bottomPadding = 28;

    explicit KeystrokeHUDView(QWidget *parent = nullptr);
    void setText(const QString &text);
    // Where the pill sits in the view.
    QRect pillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace quillo
