// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorUI.h"

#include "core/AssignIfChanged.h"
#include "ui/ToastCenter.h"

namespace quillo {

EditorUI::EditorUI(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_toast(new ToastCenter(scheduler, this))
{
}

EditorUI::~EditorUI() = default;

void EditorUI::setCrop(const std::optional<QRectF> &crop)
{
    assignIfChanged(m_crop, crop, this, &EditorUI::cropChanged);
}

void EditorUI::setCropAspect(const QString &aspect)
{
    assignIfChanged(m_cropAspect, aspect, this, &EditorUI::cropAspectChanged);
}

void EditorUI::setCropSnap(bool snap)
{
    assignIfChanged(m_cropSnap, snap, this, &EditorUI::cropSnapChanged);
}

void EditorUI::setZoom(double zoom)
{
    assignIfChanged(m_zoom, zoom, this, &EditorUI::zoomChanged);
}

void EditorUI::setEditingText(const std::optional<QUuid> &id)
{
    assignIfChanged(m_editingText, id, this, &EditorUI::editingTextChanged);
}

void EditorUI::setEyedropping(bool on)
{
    assignIfChanged(m_eyedropping, on, this, &EditorUI::eyedroppingChanged);
}

} // namespace quillo
