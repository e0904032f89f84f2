// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace quillo {

struct Annotation;
class EditorDocument;
class ToastCenter;
class WindowSystem;

// What the editor's chrome (toolbar, menus, popovers, crop bar, bottom bar) reads from and asks of its
// window: the document, the window's view state, and the commands of the window and its canvas. The editor
// window implements it; the chrome keeps no model state of its own. Main thread only.
class EditorRootViewHost : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EditorDocument &document() = 0;
    virtual ToastCenter &toast() = 0;
    // The popovers ask it whether a compositor draws translucent windows.
    virtual const WindowSystem &windowSystem() const = 0;

    // View state of the window.
    // The crop rectangle in image points while a crop is in progress.
    virtual std::optional<QRectF> crop() const = 0;
    virtual QString cropAspect() const = 0;
    virtual bool cropSnap() const = 0;
    virtual void setCropSnap(bool snap) = 0;
    // The canvas magnification.
    virtual double zoom() const = 0;
    // True while a screen-colour pick started by the editor runs.
    virtual bool eyedropping() const = 0;
    virtual void setEyedropping(bool eyedropping) = 0;

    // Canvas.
    virtual void beginCrop() = 0;
    // Stores the label and, when it has a ratio, refits the crop rectangle to it.
    virtual void setCropAspect(const QString &label) = 0;
    // Crops when the rectangle differs from the whole image; ends the crop either way.
    virtual void applyCrop() = 0;
    // Ends the crop without touching the document.
    virtual void cancelCrop() = 0;
    virtual void commitTextEditing() = 0;
    // Applies change to the text annotation being typed in place, if any, and refits its field.
    virtual void restyleEditingText(const std::function<void(Annotation &)> &change) = 0;
    // Inserts text at the cursor of the text annotation being typed in place, which keeps the focus;
    // false when none is being typed.
    virtual bool insertIntoEditingText(const QString &text) = 0;
    virtual void focusCanvas() = 0;

    // Window.
    virtual void zoomBy(double factor) = 0;
    virtual void zoomToActualSize() = 0;
    virtual void zoomToFit() = 0;
    // The re-fit after the canvas's room changed (the background panel opened or closed), a moment later.
    virtual void refitLater() = 0;
    virtual void save() = 0;
    virtual void saveAs() = 0;
    virtual void copy() = 0;
    virtual void pin() = 0;
    // anchor: the control the share picker opens next to; none places it on the window.
    virtual void share(QWidget *anchor) = 0;
    virtual void upload() = 0;
    virtual void copyText() = 0;
    virtual void redactSecrets() = 0;
    // The annotated image at export size, or none when it cannot be rendered.
    virtual std::optional<QImage> renderImage() = 0;
    // image written to a new file in the private temporary folder, named and encoded as exports are, on a
    // worker; the future finishes on the main thread, with none when the file cannot be written.
    virtual QFuture<std::optional<QUrl>> writeTemporaryFile(const QImage &image) = 0;
    // Opens a window that asks about image (scale: pixels per point).
    virtual void askAbout(const QImage &image, double scale) = 0;
    // The output commands whose service is part of this build now; the chrome greys out the others.
    struct Availability
    {
        bool pin = true;
        bool upload = true;
        bool copyText = true;
        bool askClaude = true;
    };
    virtual Availability availability() const = 0;

signals:
    // Each only on a real change.
    void cropChanged();
    void cropAspectChanged();
    void cropSnapChanged();
    void zoomChanged();
    void eyedroppingChanged();
    void availabilityChanged();
};

} // namespace quillo
