// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/DeviceFrame.h"

#include <QWidget>

namespace quillo {

class BackgroundRecipeEditor;
class FlowChips;
class PanelLabel;

// "Device frame", the frame Auto stands for at the current canvas size, and a chip per device.
class BackgroundPanelDevice : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundPanelDevice(BackgroundRecipeEditor &editor, QWidget *parent = nullptr);

    FlowChips *chips() const { return m_chips; }
    // Empty unless the recipe's device is Auto and it resolves to a frame.
    QString resolvedName() const;
    // None stores no device at all.
    void pickDevice(DeviceFrame device);

private:
    void refresh();

    BackgroundRecipeEditor &m_editor;
    PanelLabel *m_resolved;
    FlowChips *m_chips;
};

} // namespace quillo
