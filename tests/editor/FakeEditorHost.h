// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/Annotation.h"
#include "annotation/EditorDocument.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/EditorPreferences.h"
#include "editor/EditorRootViewHost.h"
#include "editor/EditorStyleCommands.h"
#include "platform/ScreenColorSampler.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "ui/ToastCenter.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quillo::test {

// The editor window as the chrome sees it: a real document and toast model, view state kept here, and
// every window or canvas command recorded by name.
class FakeEditorHost final : public EditorRootViewHost
{
public:
    explicit FakeEditorHost(std::shared_ptr<CaptureResult> capture)
        : m_capture(std::move(capture)), m_document(*m_capture, EditorSettings{}), m_toast(m_scheduler)
    {
    }

    EditorDocument &document() override { return m_document; }
    ToastCenter &toast() override { return m_toast; }
    const WindowSystem &windowSystem() const override { return windows; }
    FakeWindowSystem windows;

    std::optional<QRectF> crop() const override { return m_crop; }
    void setCrop(const std::optional<QRectF> &crop)
    {
        if (crop == m_crop)
            return;
        m_crop = crop;
        emit cropChanged();
    }
    QString cropAspect() const override { return m_cropAspect; }
    bool cropSnap() const override { return m_cropSnap; }
    void setCropSnap(bool snap) override
    {
        if (snap == m_cropSnap)
            return;
        m_cropSnap = snap;
        emit cropSnapChanged();
    }
    double zoom() const override { return m_zoom; }
    void setZoom(double zoom)
    {
        m_zoom = zoom;
        emit zoomChanged();
    }
    bool eyedropping() const override { return m_eyedropping; }
    void setEyedropping(bool eyedropping) override
    {
        if (eyedropping == m_eyedropping)
            return;
        m_eyedropping = eyedropping;
        emit eyedroppingChanged();
    }

    void beginCrop() override
    {
        calls << QStringLiteral("beginCrop");
        m_cropAspect = QStringLiteral("Free");
        setCrop(QRectF(QPointF(), m_document.pointSize()));
    }
    void setCropAspect(const QString &label) override
    {
        calls << QStringLiteral("setCropAspect ") + label;
        m_cropAspect = label;
        emit cropAspectChanged();
    }
    void applyCrop() override
    {
        calls << QStringLiteral("applyCrop");
        setCrop(std::nullopt);
    }
    void cancelCrop() override
    {
        calls << QStringLiteral("cancelCrop");
        setCrop(std::nullopt);
    }
    void commitTextEditing() override { calls << QStringLiteral("commitTextEditing"); }
    void restyleEditingText(const std::function<void(Annotation &)> &change) override
    {
        if (editingText)
            change(*editingText);
    }
    bool insertIntoEditingText(const QString &text) override
    {
        if (!editingText)
            return false;
        editingText->text += text;
        return true;
    }
    void focusCanvas() override { calls << QStringLiteral("focusCanvas"); }
    void zoomBy(double factor) override { calls << QStringLiteral("zoomBy %1").arg(factor); }
    void zoomToActualSize() override { calls << QStringLiteral("zoomToActualSize"); }
    void zoomToFit() override { calls << QStringLiteral("zoomToFit"); }
    void refitLater() override { calls << QStringLiteral("refitLater"); }
    void save() override { calls << QStringLiteral("save"); }
    void saveAs() override { calls << QStringLiteral("saveAs"); }
    void copy() override { calls << QStringLiteral("copy"); }
    void pin() override { calls << QStringLiteral("pin"); }
    void share(QWidget *anchor) override
    {
        calls << QString::fromLatin1(anchor ? "share anchored" : "share");
    }
    void upload() override { calls << QStringLiteral("upload"); }
    void copyText() override { calls << QStringLiteral("copyText"); }
    void redactSecrets() override { calls << QStringLiteral("redactSecrets"); }
    std::optional<QImage> renderImage() override
    {
        calls << QStringLiteral("renderImage");
        if (!renders)
            return std::nullopt;
        return m_document.state().image;
    }
    QFuture<std::optional<QUrl>> writeTemporaryFile(const QImage &) override
    {
        calls << QStringLiteral("writeTemporaryFile");
        return QtFuture::makeReadyFuture(
            std::optional(QUrl::fromLocalFile(QStringLiteral("/nonexistent/drag.png"))));
    }
    Availability availability() const override { return available; }
    void setAvailability(Availability a)
    {
        available = a;
        emit availabilityChanged();
    }
    Availability available;
    void askAbout(const QImage &, double scale) override
    {
        calls << QStringLiteral("askAbout %1").arg(scale);
    }

    ManualScheduler &scheduler() { return m_scheduler; }

    QStringList calls;
    bool renders = true;
    // The text annotation being typed in place, if any.
    std::optional<Annotation> editingText;

private:
    std::shared_ptr<CaptureResult> m_capture;
    EditorDocument m_document;
    ManualScheduler m_scheduler;
    ToastCenter m_toast;
    std::optional<QRectF> m_crop;
    QString m_cropAspect = QStringLiteral("Free");
    bool m_cropSnap = true;
    double m_zoom = 1;
    bool m_eyedropping = false;
};

// A sampler that answers when the test says so.
class FakeColorSampler final : public ScreenColorSampler
{
public:
    void sample(QObject *context, Completion done) override
    {
        answer(std::nullopt); // as the real one, a new pick cancels the running one
        m_context = context;
        m_done = std::move(done);
        ++started;
    }
    void answer(std::optional<quint32> color)
    {
        if (m_context && m_done)
            std::exchange(m_done, {})(color);
    }

    int started = 0;

private:
    QPointer<QObject> m_context;
    Completion m_done;
};

// Preferences on a settings file of their own.
struct TestPreferences
{
    QTemporaryDir folder;
    DefaultsStore store{folder.filePath(QStringLiteral("settings.json"))};
    EditorPreferences editor{store};
};

// An editor's document over an image of the given pixels at scale 2, with the style commands acting on it.
struct EditorCommandsFixture
{
    explicit EditorCommandsFixture(QSize pixels)
        : host(CaptureResult::create(QImage(pixels, QImage::Format_ARGB32_Premultiplied), 2,
                                     CaptureResult::Kind::area))
    {
    }

    FakeEditorHost host;
    TestPreferences preferences;
    FakeColorSampler sampler;
    EditorStyleCommands commands{host, preferences.editor, sampler, host.scheduler()};
};

} // namespace quillo::test
