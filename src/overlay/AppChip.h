// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

namespace quillo {

// Names the window under the pointer in window mode: its application's icon and name, and its title.
class AppChip : public QWidget
{
    Q_OBJECT
public:
    explicit AppChip(QWidget *parent = nullptr);

    // Titles and names come from other programs: shown as plain text, the title cut at 260 points.
    void show(const QImage &icon, const QString &app, const QString &title);

    QString appText() const;
    QString titleText() const;
    bool hasIcon() const;

private:
    QLabel *m_icon;
    QLabel *m_app;
    QLabel *m_title;
};

} // namespace quillo
