// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingControls.h"

#include "settings/SettingBinding.h"
#include "settings/SettingsRow.h"
#include "ui/HSlider.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillo::SettingControls {

HPopup *popup(SettingBinding *binding, const QVariantList &options, HPopup::Label label, int minWidth)
{
    auto *control = new HPopup(options, binding->value(), std::move(label), minWidth);
    binding->setParent(control);
    QObject::connect(binding, &SettingBinding::valueChanged, control,
                     [control, binding] { control->setSelection(binding->value()); });
    QObject::connect(control, &HPopup::selectionChanged, binding, &SettingBinding::setValue);
    return control;
}

HSegmented *segmented(SettingBinding *binding, const QVariantList &options, HSegmented::Label label,
                      int minSegmentWidth)
{
    auto *control = new HSegmented(options, binding->value(), std::move(label), false);
    binding->setParent(control);
    for (QAbstractButton *segment : control->segments())
        segment->setMinimumWidth(minSegmentWidth);
    QObject::connect(binding, &SettingBinding::valueChanged, control,
                     [control, binding] { control->setSelection(binding->value()); });
    QObject::connect(control, &HSegmented::selectionChanged, binding, &SettingBinding::setValue);
    return control;
}

HSlider *tickSlider(SettingBinding *binding, const QStringList &ticks, int width)
{
    auto *control =
        new HSlider(double(binding->get<qint64>()), 0, double(ticks.size() - 1), 1.0, ticks, width);
    binding->setParent(control);
    QObject::connect(binding, &SettingBinding::valueChanged, control,
                     [control, binding] { control->setValue(double(binding->get<qint64>())); });
    QObject::connect(control, &HSlider::valueChanged, binding,
                     [binding](double value) { binding->set(qint64(std::round(value))); });
    return control;
}

void follow(SettingsRow *row, SettingBinding *master, std::function<bool(const QVariant &)> enables)
{
    QObject::connect(master, &SettingBinding::valueChanged, row,
                     [row, master, enables] { row->setDependentEnabled(enables(master->value())); });
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace quillo::SettingControls
