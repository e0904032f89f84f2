// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundPanelDevice.h"

#include "annotation/EditorDocument.h"
#include "backgrounds/BackgroundRecipeEditor.h"
#include "backgrounds/DeviceFramePainter.h"
#include "backgrounds/FlowChips.h"
#include "backgrounds/PanelLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {

BackgroundPanelDevice::BackgroundPanelDevice(BackgroundRecipeEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->addWidget(new PanelLabel(QCoreApplication::translate("BackgroundPanel", "Device frame"), 13));
    header->addStretch(1);
    m_resolved = new PanelLabel(QString(), 11, QFont::Normal, PanelLabel::Tone::secondary, this);
    header->addWidget(m_resolved);
    column->addLayout(header);
    m_chips = new FlowChips(
        FlowChips::enumItems<DeviceFrame>(), QVariant(),
        [](const QVariant &item) { return enumLabel(DeviceFrame(item.toInt())); }, this);
    connect(m_chips, &FlowChips::picked, this,
            [this](const QVariant &item) { pickDevice(DeviceFrame(item.toInt())); });
    column->addWidget(m_chips);
    connect(&m_editor, &BackgroundRecipeEditor::recipeChanged, this, &BackgroundPanelDevice::refresh);
    connect(&m_editor, &BackgroundRecipeEditor::documentSizeChanged, this, &BackgroundPanelDevice::refresh);
    refresh();
}

QString BackgroundPanelDevice::resolvedName() const
{
    const BackgroundPresetData &recipe = m_editor.recipe();
    if (recipe.device != DeviceFrame::automatic)
        return {};
    const QSizeF size = m_editor.document().canvasSize();
    const std::optional<DeviceFrame> frame =
        DeviceFramePainter::resolved(recipe, size.width(), size.height());
    return frame ? enumLabel(*frame) : QString();
}

void BackgroundPanelDevice::pickDevice(DeviceFrame device)
{
    const std::optional<DeviceFrame> stored =
        device == DeviceFrame::none ? std::nullopt : std::optional<DeviceFrame>(device);
    m_editor.apply(QCoreApplication::translate("BackgroundPanel", "Device Frame"),
                   [stored](BackgroundPresetData &r) { r.device = stored; });
}

void BackgroundPanelDevice::refresh()
{
    m_chips->setSelected(int(m_editor.recipe().device.value_or(DeviceFrame::none)));
    const QString name = resolvedName();
    m_resolved->setText(name);
    m_resolved->setVisible(!name.isEmpty());
}

} // namespace quillo
