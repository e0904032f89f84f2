// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ActiveIconButton.h"

#include "ui/ColorMix.h"
#include "ui/IconButtonStyle.h"
#include "ui/Motion.h"

#include <QAbstractAnimation>
#include <algorithm>

namespace quillo {

namespace {

// The icon style part of the way between its resting and its active look.
class BlendedIconButtonStyle final : public IconButtonStyle
{
public:
    BlendedIconButtonStyle(qreal size, std::unique_ptr<ButtonStyle> activeLook, const qreal &progress)
        : IconButtonStyle(size), m_rest(size, false),
          m_active(activeLook ? std::move(activeLook) : std::make_unique<IconButtonStyle>(size, true)),
          m_progress(progress)
    {
    }

    Fills fills() const override
    {
        const Fills from = m_rest.fills();
        const Fills to = m_active->fills();
        const qreal t = std::clamp(m_progress, 0.0, 1.0);
        return {mixFill(from.rest, to.rest, t), mixFill(from.hovered, to.hovered, t),
                mixFill(from.pressed, to.pressed, t)};
    }
    QColor labelColor() const override
    {
        return mixFill(m_rest.labelColor(), m_active->labelColor(), std::clamp(m_progress, 0.0, 1.0));
    }

private:
    IconButtonStyle m_rest;
    std::unique_ptr<ButtonStyle> m_active;
    const qreal &m_progress;
};

} // namespace

ActiveIconButton::ActiveIconButton(qreal size, const QString &text, QWidget *parent,
                                   std::unique_ptr<ButtonStyle> activeLook)
    : StyledButton(std::make_unique<BlendedIconButtonStyle>(size, std::move(activeLook), m_activeProgress),
                   text, parent)
{
}

bool ActiveIconButton::isActive() const
{
    return static_cast<const IconButtonStyle &>(buttonStyle()).isActive();
}

void ActiveIconButton::setActive(bool active, const std::optional<Spring> &motion)
{
    if (active == isActive())
        return;
    // The style is this button's own; only its target state changes here.
    const_cast<IconButtonStyle &>(static_cast<const IconButtonStyle &>(buttonStyle())).setActive(active);
    if (motion && isVisible()) {
        Motion::animateView(this, "activeProgress", active ? 1.0 : 0.0, *motion);
        return;
    }
    Motion::setView(this, "activeProgress", active ? 1.0 : 0.0);
}

void ActiveIconButton::setActiveProgress(qreal progress)
{
    m_activeProgress = progress;
    update();
}

} // namespace quillo
