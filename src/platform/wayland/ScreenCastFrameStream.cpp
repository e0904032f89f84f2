// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastFrameStream.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillo {

ScreenCastFrameStream::ScreenCastFrameStream(const QDBusConnection &bus, QRect displayPoints,
                                             QSize displayPixels, Options options)
    : m_portal(bus), m_displayPoints(displayPoints), m_displayPixels(displayPixels),
      m_options(std::move(options))
{
}

ScreenCastFrameStream::~ScreenCastFrameStream()
{
    stop();
}

void ScreenCastFrameStream::prepare(std::function<void(Preparation)> done)
{
    ScreenCastPortal::Request request;
    request.displayPoints = m_displayPoints;
    request.displayPixels = m_displayPixels;
    request.cursor = m_options.showCursor;
    request.restoreToken = m_options.restoreToken;
    m_frames = std::make_unique<PipeWireFrameStream>(m_options.pixels, m_displayPixels, m_options);
    connect(m_frames.get(), &FrameStream::failed, this, &FrameStream::failed, Qt::DirectConnection);
    // The portal's answers take a while; PipeWire's context is made meanwhile on its own thread.
    m_frames->warmUp();
    m_portal.start(request, [this, done = std::move(done)](ScreenCastPortal::Answer answer) {
        switch (answer.outcome) {
        case ScreenCastPortal::Answer::Outcome::cancelled:
            m_frames.reset();
            done(Preparation{Preparation::Outcome::cancelled, {}});
            return;
        case ScreenCastPortal::Answer::Outcome::failed:
            m_frames.reset();
            done(Preparation{Preparation::Outcome::failed, answer.message});
            return;
        case ScreenCastPortal::Answer::Outcome::ready:
            break;
        }
        m_restoreToken = answer.restoreToken;
        m_frames->setRemote(answer.fd, answer.node);
        // Connected now: PipeWire's link and negotiation overlap what the recorder sets up before start().
        if (const QString problem = m_frames->connectToNode(); !problem.isEmpty()) {
            m_frames.reset();
            done(Preparation{Preparation::Outcome::failed, problem});
            return;
        }
        m_ready = true;
        done(Preparation{});
    });
}

QString ScreenCastFrameStream::start(Sink sink)
{
    if (!m_frames || !m_ready)
        return tr("The desktop has not shared the screen.");
    return m_frames->start(std::move(sink));
}

void ScreenCastFrameStream::stop()
{
    if (m_frames)
        m_frames->stop();
}

std::unique_ptr<FrameStream> ScreenCastFrameStreamBackend::open(const FrameStream::Options &options)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() != options.display)
            continue;
        const QRect points = screen->geometry();
        const QSize pixels = (QSizeF(points.size()) * screen->devicePixelRatio()).toSize();
        return std::make_unique<ScreenCastFrameStream>(m_bus, points, pixels, options);
    }
    return nullptr;
}

} // namespace quillo
