// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SpringAnimation.h"

#include <cmath>

namespace quillo {

SpringAnimation::SpringAnimation(QObject *target, const QByteArray &property, const Spring &spring,
                                 QObject *parent)
    : QPropertyAnimation(target, property, parent), m_spring(spring)
{
    setDuration(int(std::ceil(spring.settlingDuration() * 1000)));
    setEasingCurve(QEasingCurve::Linear);
}

QVariant SpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    const double seconds = progress * duration() / 1000.0;
    const double position = progress >= 1 ? 1.0 : m_spring.value(seconds);
    return QPropertyAnimation::interpolated(from, to, position);
}

} // namespace quillo
