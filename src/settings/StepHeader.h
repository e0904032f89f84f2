// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <optional>

namespace quillo {

class SettingsText;

// The top of every onboarding step: an icon (a symbol on an accent tile, or the application's mark on the
// welcome step), a title and a subtitle. The icon pops in with a spring when the header comes into view.
class StepHeader : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal pop READ pop WRITE setPop)

public:
    static constexpr int tileSide = 56;
    static constexpr int markSide = 112;
    static constexpr int subtitleWidth = 360;
    // The step area's width: a longer title wraps.
    static constexpr int titleWidth = 480;

    StepHeader(const std::optional<QString> &symbol, const QString &title, const QString &subtitle,
               QWidget *parent = nullptr);

    SettingsText *titleText() const { return m_title; }
    SettingsText *subtitleText() const { return m_subtitle; }
    // 0: drawn at scale 0.6 and invisible; 1: in place.
    qreal pop() const;
    void setPop(qreal pop);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Icon;
    Icon *m_icon;
    SettingsText *m_title;
    SettingsText *m_subtitle;
    bool m_popped = false;
};

} // namespace quillo
