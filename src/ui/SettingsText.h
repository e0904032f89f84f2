// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace quillo {

// A plain text of the settings and onboarding windows in one of the theme's text colours, recoloured when
// the scheme changes while it is shown.
class SettingsText : public QLabel
{
    Q_OBJECT

public:
    using Color = QColor (*)();

    SettingsText(const QString &text, const QFont &font, Color color, QWidget *parent = nullptr);

    void setColor(Color color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    Color m_color;
    bool m_applying = false;
};

} // namespace quillo
