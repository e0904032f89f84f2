// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundSlider.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("BackgroundPanel", text);
}

// 2^63 as a double: the first whole number a 64-bit signed integer cannot hold.
constexpr double int64Limit = 9223372036854775808.0;

std::optional<qint64> wholeNumber(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole >= int64Limit || whole < -int64Limit)
        return std::nullopt;
    return qint64(whole);
}
} // namespace

QList<BackgroundSlider> BackgroundSlider::all()
{
    return {
        {tr("Padding"), &BackgroundPresetData::padding, 0, 200, true},
        {tr("Corners"), &BackgroundPresetData::corners, 0, 32, true},
        {tr("Shadow"), &BackgroundPresetData::shadow, 0, 1, false},
        {tr("Inset"), &BackgroundPresetData::inset, 0, 4, true},
    };
}

double BackgroundSlider::liveValue(double sliderValue) const
{
    return wholeNumbers ? std::round(sliderValue) : sliderValue;
}

QString BackgroundSlider::valueText(double stored) const
{
    const std::optional<qint64> shown =
        wholeNumbers ? wholeNumber(stored) : wholeNumber(std::round(stored * 100));
    if (!shown)
        return QStringLiteral("–");
    return wholeNumbers ? QString::number(*shown) : QString::number(*shown) + QLatin1Char('%');
}

} // namespace quillo
