// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace quillo {

// A camera's picture for the webcam bubble: captured on the source's own thread, of which only the newest
// frame is kept (a slow reader skips frames, it never queues them).
class CameraSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~CameraSource() override = default;

    // Starts capturing; the reason, in the user's words, when it cannot ("No camera found").
    virtual QString start() = 0;
    // Once it returns nothing is captured any more. Safe to call twice.
    virtual void stop() = 0;
    // The newest frame as captured (not mirrored); null before the first.
    virtual QImage latest() const = 0;

signals:
    // The camera went away while capturing (unplugged, taken by the system); from any thread.
    void failed(const QString &message);
};

class CameraSourceBackend
{
public:
    virtual ~CameraSourceBackend() = default;
    // Why no camera can be opened now (empty: one can be tried), without opening it.
    virtual QString unavailableReason() const = 0;
    virtual std::unique_ptr<CameraSource> open() = 0;
};

} // namespace quillo
