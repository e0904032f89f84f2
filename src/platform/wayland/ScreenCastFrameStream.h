// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FrameStream.h"
#include "platform/wayland/PipeWireFrameStream.h"
#include "platform/wayland/ScreenCastPortal.h"

#include <QDBusConnection>

namespace quillo {

// A display of a Wayland session as a frame stream: prepare() runs the ScreenCast portal's handshake (the
// desktop may show its chooser; the user closing it is a cancel, not a failure), start() connects PipeWire.
// The portal session lives as long as this stream, so the desktop stops sharing when it goes.
class ScreenCastFrameStream final : public FrameStream
{
    Q_OBJECT

public:
    // displayPoints: the display in Qt's global points; displayPixels its size in pixels.
    ScreenCastFrameStream(const QDBusConnection &bus, QRect displayPoints, QSize displayPixels,
                          Options options);
    ~ScreenCastFrameStream() override;

    void prepare(std::function<void(Preparation)> done) override;
    QString restoreToken() const override { return m_restoreToken; }
    QString start(Sink sink) override;
    void stop() override;
    quint64 droppedFrames() const override { return m_frames ? m_frames->droppedFrames() : 0; }
    // How long prepare() waited for the portal's answers.
    std::chrono::nanoseconds portalWaited() const { return m_portal.waited(); }
    // The stream's own work on the frames delivered so far (see PipeWireFrameStream::handlingTime).
    std::chrono::nanoseconds handlingTime() const
    {
        return m_frames ? m_frames->handlingTime() : std::chrono::nanoseconds(0);
    }
    // When the PipeWire stream began streaming (CLOCK_MONOTONIC), 0 before.
    std::chrono::nanoseconds streamingSince() const
    {
        return m_frames ? m_frames->streamingSince() : std::chrono::nanoseconds(0);
    }

private:
    ScreenCastPortal m_portal;
    QRect m_displayPoints;
    QSize m_displayPixels;
    Options m_options;
    QString m_restoreToken;
    std::unique_ptr<PipeWireFrameStream> m_frames;
    bool m_ready = false; // the portal named the remote and node
};

// Opens screencast streams for Qt's displays over the session bus's portal.
class ScreenCastFrameStreamBackend final : public FrameStreamBackend
{
public:
    explicit ScreenCastFrameStreamBackend(QDBusConnection bus) : m_bus(std::move(bus)) {}
    // The desktop draws the whole screen: our panels cannot be left out.
    bool excludesOwnWindows() const override { return false; }
    // Null for a display Qt does not know.
    std::unique_ptr<FrameStream> open(const FrameStream::Options &options) override;

private:
    QDBusConnection m_bus;
};

} // namespace quillo
