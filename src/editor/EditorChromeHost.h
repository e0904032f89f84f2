// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EditorRootViewHost.h"

namespace quillo {

class EditorWindowController;

// The editor window as its chrome sees it: the window's view state, the canvas's editing and the window's
// output commands behind the one interface the toolbar, menus and bars use.
class EditorChromeHost final : public EditorRootViewHost
{
    Q_OBJECT

public:
    explicit EditorChromeHost(EditorWindowController &controller);

    EditorDocument &document() override;
    ToastCenter &toast() override;
    const WindowSystem &windowSystem() const override;

    std::optional<QRectF> crop() const override;
    QString cropAspect() const override;
    bool cropSnap() const override;
    void setCropSnap(bool snap) override;
    double zoom() const override;
    bool eyedropping() const override;
    void setEyedropping(bool eyedropping) override;

    void beginCrop() override;
    void setCropAspect(const QString &label) override;
    void applyCrop() override;
    void cancelCrop() override;
    void commitTextEditing() override;
    void restyleEditingText(const std::function<void(Annotation &)> &change) override;
    bool insertIntoEditingText(const QString &text) override;
    void focusCanvas() override;

    void zoomBy(double factor) override;
    void zoomToActualSize() override;
    void zoomToFit() override;
    void refitLater() override;
    void save() override;
    void saveAs() override;
    void copy() override;
    void pin() override;
    void share(QWidget *anchor) override;
    void upload() override;
    void copyText() override;
    void redactSecrets() override;
    std::optional<QImage> renderImage() override;
    QFuture<std::optional<QUrl>> writeTemporaryFile(const QImage &image) override;
    void askAbout(const QImage &image, double scale) override;
    Availability availability() const override;

private:
    EditorWindowController &m_controller;
};

} // namespace quillo
