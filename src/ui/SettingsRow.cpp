// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsRow.h"

#include "ui/Motion.h"
#include "ui/SettingsText.h"
#include "ui/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

const Spring SettingsRow::dependencySpring{0.16, 0.85, 0};

SettingsRow::SettingsRow(const QString &label, const QString &help, QWidget *control, bool dependent,
                         bool dependentEnabled, QWidget *parent)
    : QWidget(parent), m_control(control), m_dependent(dependent), m_dependentEnabled(dependentEnabled)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(12);
    row->setContentsMargins(horizontalPadding + (dependent ? dependentIndent : 0), verticalPadding,
                            horizontalPadding, verticalPadding);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_label = new SettingsText(label, Theme::bodyFont(), &Theme::text, this);
    column->addWidget(m_label);
    if (!help.isEmpty()) {
        m_help = new SettingsText(help, Theme::captionFont(), &Theme::textSecondary, this);
        m_help->setWordWrap(true);
        column->addWidget(m_help);
    }
    const Qt::Alignment alignment = help.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop;
    row->addLayout(column, 1);
    // A wrapping help takes the row's whole height and keeps to the top with a stretch below it: a column
    // aligned in the row would get the height its text needs at its preferred width, which is less than
    // at a narrower final width, and its first and last lines would be cut.
    if (help.isEmpty())
        row->setAlignment(column, alignment);
    else
        column->addStretch(1);
    row->addSpacing(12);
    if (m_control) {
        m_control->setParent(this);
        row->addWidget(m_control, 0, alignment | Qt::AlignRight);
    }

    m_opacity = usable() ? 1.0 : dimmedOpacity;
    setRowOpacity(m_opacity);
    setEnabled(usable());
}

QString SettingsRow::label() const
{
    return m_label->text();
}

QString SettingsRow::help() const
{
    return m_help ? m_help->text() : QString();
}

void SettingsRow::setHelp(const QString &help)
{
    if (!m_help)
        return;
    m_help->setText(help);
    // An empty help takes no line.
    m_help->setVisible(!help.isEmpty());
}

void SettingsRow::setDependentEnabled(bool enabled)
{
    if (enabled == m_dependentEnabled)
        return;
    m_dependentEnabled = enabled;
    setEnabled(usable());
    Motion::animateView(this, "rowOpacity", usable() ? 1.0 : dimmedOpacity, dependencySpring);
}

void SettingsRow::setRowOpacity(qreal opacity)
{
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    // The effect paints the row offscreen, so it exists only while the row is see-through.
    if (m_opacity >= 1.0) {
        if (m_effect) {
            setGraphicsEffect(nullptr);
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(m_effect);
    }
    m_effect->setOpacity(m_opacity);
}

} // namespace quillo
