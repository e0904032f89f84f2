// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorUI.h"

#include "ui/ToastCenter.h"

namespace quillo {

namespace {

template <typename T, typename Signal> void assign(EditorUI *ui, T &field, const T &value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    emit(ui->*changed)();
}

} // namespace

EditorUI::EditorUI(Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_toast(new ToastCenter(scheduler, this))
{
}

EditorUI::~EditorUI() = default;

void EditorUI::setCrop(const std::optional<QRectF> &crop)
{
    assign(this, m_crop, crop, &EditorUI::cropChanged);
}

void EditorUI::setCropAspect(const QString &aspect)
{
    assign(this, m_cropAspect, aspect, &EditorUI::cropAspectChanged);
}

void EditorUI::setCropSnap(bool snap)
{
    assign(this, m_cropSnap, snap, &EditorUI::cropSnapChanged);
}

void EditorUI::setZoom(double zoom)
{
    assign(this, m_zoom, zoom, &EditorUI::zoomChanged);
}

void EditorUI::setEditingText(const std::optional<QUuid> &id)
{
    assign(this, m_editingText, id, &EditorUI::editingTextChanged);
}

void EditorUI::setEyedropping(bool on)
{
    assign(this, m_eyedropping, on, &EditorUI::eyedroppingChanged);
}

} // namespace quillo
