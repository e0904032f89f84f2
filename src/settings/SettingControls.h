// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"

#include <QStringList>
#include <QVariantList>

class QVBoxLayout;

namespace quillo {

class HSlider;
class SettingBinding;
class SettingsGroup;
class SettingsRow;

// The kit's controls bound to one setting each: they show the setting as it is now, follow changes made
// anywhere, and write only when the user picks. Each control takes its binding.
namespace SettingControls {

HPopup *popup(SettingBinding *binding, const QVariantList &options, HPopup::Label label, int minWidth);
HSegmented *segmented(SettingBinding *binding, const QVariantList &options, HSegmented::Label label,
                      int minSegmentWidth);
// A slider over the whole numbers 0 .. ticks.size() - 1 for an integer setting; a position between ticks
// is rounded half away from zero.
HSlider *tickSlider(SettingBinding *binding, const QStringList &ticks, int width);

// Every case of a settings enumeration in declaration order, labelled by its stored label.
template <typename E> QVariantList enumOptions()
{
    QVariantList options;
    for (E value : enumCases<E>())
        options << QVariant::fromValue(value);
    return options;
}
template <typename E> HPopup *enumPopup(SettingBinding *binding, int minWidth)
{
    return popup(
        binding, enumOptions<E>(), [](const QVariant &v) { return enumLabel(v.value<E>()); }, minWidth);
}

// A dependent row follows its master switch: usable exactly while the master's condition holds.
void follow(SettingsRow *row, SettingBinding *master, std::function<bool(const QVariant &)> enables);

// The column of groups a page is made of.
QVBoxLayout *pageLayout(QWidget *page);

} // namespace SettingControls

} // namespace quillo
