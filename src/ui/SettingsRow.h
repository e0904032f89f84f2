// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Spring.h"

#include <QWidget>

class QGraphicsOpacityEffect;

namespace quillo {

class SettingsText;

// One row of a settings card: the label (with an optional help text under it) at the leading edge and the
// row's control at the trailing edge. A dependent row is indented under the row it depends on and, while that
// row does not enable it, dimmed and closed to input; the change animates with a quick spring.
class SettingsRow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal rowOpacity READ rowOpacity WRITE setRowOpacity)

public:
    static constexpr qreal dimmedOpacity = 0.45;
    static constexpr int dependentIndent = 16;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 9;
    static const Spring dependencySpring;

    // An empty help shows none. The row takes the control.
    SettingsRow(const QString &label, const QString &help, QWidget *control, bool dependent = false,
                bool dependentEnabled = true, QWidget *parent = nullptr);

    QString label() const;
    QString help() const;
    // Only for a row made with a help text; an empty one hides the line.
    void setHelp(const QString &help);
    QWidget *control() const { return m_control; }
    // The help text under the label; null for a row made without one.
    SettingsText *helpText() const { return m_help; }
    bool isDependent() const { return m_dependent; }
    bool isDependentEnabled() const { return m_dependentEnabled; }
    // Only a dependent row is ever dimmed; the opacity follows with the row's spring.
    void setDependentEnabled(bool enabled);

    qreal rowOpacity() const { return m_opacity; }
    void setRowOpacity(qreal opacity);

private:
    bool usable() const { return !m_dependent || m_dependentEnabled; }

    SettingsText *m_label;
    SettingsText *m_help = nullptr;
    QWidget *m_control;
    bool m_dependent;
    bool m_dependentEnabled;
    qreal m_opacity = 1;
    QGraphicsOpacityEffect *m_effect = nullptr;
};

} // namespace quillo
