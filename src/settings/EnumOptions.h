// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

#include <QVariant>
#include <QVariantList>

#include <functional>

namespace quillo {

// The cases of a settings enumeration as the options of a popup or a segmented control, labelled by their
// stored labels, which are also the texts shown.
template <typename E> QVariantList enumOptions()
{
    QVariantList options;
    for (E value : enumCases<E>())
        options << QVariant::fromValue(value);
    return options;
}

template <typename E> std::function<QString(const QVariant &)> enumOptionLabel()
{
    return [](const QVariant &option) { return enumLabel(option.value<E>()); };
}

} // namespace quillo
