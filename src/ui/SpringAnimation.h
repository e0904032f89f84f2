// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Spring.h"

#include <QPropertyAnimation>

namespace quillo {

// A property animation that follows a spring instead of an easing curve: it runs for the spring's
// settling time, so it never stops before the value comes to rest, and may overshoot the end value.
class SpringAnimation : public QPropertyAnimation
{
    Q_OBJECT
public:
    SpringAnimation(QObject *target, const QByteArray &property, const Spring &spring,
                    QObject *parent = nullptr);

    const Spring &spring() const { return m_spring; }

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override;

private:
    Spring m_spring;
};

} // namespace quillo
