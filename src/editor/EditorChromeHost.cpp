// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorChromeHost.h"

#include "annotation/EditorDocument.h"
#include "editor/CanvasEditing.h"
#include "editor/CanvasView.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindowController.h"

namespace quillo {

EditorChromeHost::EditorChromeHost(EditorWindowController &controller)
    : EditorRootViewHost(&controller), m_controller(controller)
{
    EditorUI &ui = controller.ui();
    connect(&ui, &EditorUI::cropChanged, this, &EditorRootViewHost::cropChanged);
    connect(&ui, &EditorUI::cropAspectChanged, this, &EditorRootViewHost::cropAspectChanged);
    connect(&ui, &EditorUI::cropSnapChanged, this, &EditorRootViewHost::cropSnapChanged);
    connect(&ui, &EditorUI::zoomChanged, this, &EditorRootViewHost::zoomChanged);
    connect(&ui, &EditorUI::eyedroppingChanged, this, &EditorRootViewHost::eyedroppingChanged);
}

EditorDocument &EditorChromeHost::document()
{
    return m_controller.doc();
}

ToastCenter &EditorChromeHost::toast()
{
    return m_controller.ui().toast();
}

const WindowSystem &EditorChromeHost::windowSystem() const
{
    return m_controller.windowSystem();
}

std::optional<QRectF> EditorChromeHost::crop() const
{
    return m_controller.ui().crop();
}

QString EditorChromeHost::cropAspect() const
{
    return m_controller.ui().cropAspect();
}

bool EditorChromeHost::cropSnap() const
{
    return m_controller.ui().cropSnap();
}

void EditorChromeHost::setCropSnap(bool snap)
{
    m_controller.ui().setCropSnap(snap);
}

double EditorChromeHost::zoom() const
{
    return m_controller.ui().zoom();
}

bool EditorChromeHost::eyedropping() const
{
    return m_controller.ui().eyedropping();
}

void EditorChromeHost::setEyedropping(bool eyedropping)
{
    m_controller.ui().setEyedropping(eyedropping);
}

void EditorChromeHost::beginCrop()
{
    m_controller.canvasEditing().beginCrop();
}

void EditorChromeHost::setCropAspect(const QString &label)
{
    m_controller.canvasEditing().setCropAspect(label);
}

void EditorChromeHost::applyCrop()
{
    m_controller.canvasEditing().applyCrop();
}

void EditorChromeHost::cancelCrop()
{
    m_controller.canvasEditing().cancelCrop();
}

void EditorChromeHost::commitTextEditing()
{
    m_controller.canvasEditing().text().commit();
}

void EditorChromeHost::restyleEditingText(const std::function<void(Annotation &)> &change)
{
    CanvasTextEditing &text = m_controller.canvasEditing().text();
    if (!text.editingAnnotation())
        return;
    Annotation edited = *text.editingAnnotation();
    change(edited);
    text.restyle(edited);
}

bool EditorChromeHost::insertIntoEditingText(const QString &text)
{
    return m_controller.canvasEditing().text().insert(text);
}

void EditorChromeHost::focusCanvas()
{
    m_controller.canvas().setFocus(Qt::OtherFocusReason);
}

void EditorChromeHost::zoomBy(double factor)
{
    m_controller.zoom(factor, false);
}

void EditorChromeHost::zoomToActualSize()
{
    m_controller.zoom(1, true);
}

void EditorChromeHost::zoomToFit()
{
    m_controller.fitToWindow();
}

void EditorChromeHost::refitLater()
{
    m_controller.refitLater();
}

void EditorChromeHost::save()
{
    m_controller.save();
}

void EditorChromeHost::saveAs()
{
    m_controller.saveAs();
}

void EditorChromeHost::copy()
{
    m_controller.copy();
}

void EditorChromeHost::pin()
{
    m_controller.pin();
}

void EditorChromeHost::share(QWidget *anchor)
{
    m_controller.share(anchor);
}

void EditorChromeHost::upload()
{
    m_controller.upload();
}

void EditorChromeHost::copyText()
{
    m_controller.copyText();
}

void EditorChromeHost::redactSecrets()
{
    m_controller.redactSecrets();
}

std::optional<QImage> EditorChromeHost::renderImage()
{
    return m_controller.renderImage();
}

QFuture<std::optional<QUrl>> EditorChromeHost::writeTemporaryFile(const QImage &image)
{
    return m_controller.writeTemporaryFileOnWorker(image).then([](const std::optional<QString> &path) {
        return path ? std::optional(QUrl::fromLocalFile(*path)) : std::nullopt;
    });
}

void EditorChromeHost::askAbout(const QImage &image, double scale)
{
    m_controller.askAbout(image, scale);
}

EditorRootViewHost::Availability EditorChromeHost::availability() const
{
    return {.pin = m_controller.canPin(),
            .upload = m_controller.canUpload(),
            .copyText = m_controller.canCopyText(),
            .askClaude = m_controller.canAskClaude()};
}

} // namespace quillo
