// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillo {

class Scheduler;
class ToastCenter;

// The transient interface state of one editor window, shared by the canvas, the window and the chrome:
// never undone, never saved. Setters notify only on a real change. Main thread only.
class EditorUI : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<QRectF> crop READ crop WRITE setCrop NOTIFY cropChanged)
    Q_PROPERTY(QString cropAspect READ cropAspect WRITE setCropAspect NOTIFY cropAspectChanged)
    Q_PROPERTY(bool cropSnap READ cropSnap WRITE setCropSnap NOTIFY cropSnapChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(
        std::optional<QUuid> editingText READ editingText WRITE setEditingText NOTIFY editingTextChanged)
    Q_PROPERTY(bool eyedropping READ eyedropping WRITE setEyedropping NOTIFY eyedroppingChanged)

public:
    explicit EditorUI(Scheduler &scheduler, QObject *parent = nullptr);
    ~EditorUI() override;

    // In image points while a crop is in progress.
    const std::optional<QRectF> &crop() const { return m_crop; }
    void setCrop(const std::optional<QRectF> &crop);
    const QString &cropAspect() const { return m_cropAspect; }
    void setCropAspect(const QString &aspect);
    bool cropSnap() const { return m_cropSnap; }
    void setCropSnap(bool snap);
    // Mirrors the scroll view's magnification.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    const std::optional<QUuid> &editingText() const { return m_editingText; }
    void setEditingText(const std::optional<QUuid> &id);
    ToastCenter &toast() const { return *m_toast; }
    bool eyedropping() const { return m_eyedropping; }
    void setEyedropping(bool on);

signals:
    void cropChanged();
    void cropAspectChanged();
    void cropSnapChanged();
    void zoomChanged();
    void editingTextChanged();
    void eyedroppingChanged();

private:
    std::optional<QRectF> m_crop;
    QString m_cropAspect = QStringLiteral("Free");
    bool m_cropSnap = true;
    double m_zoom = 1.0;
    std::optional<QUuid> m_editingText;
    ToastCenter *m_toast;
    bool m_eyedropping = false;
};

} // namespace quillo
