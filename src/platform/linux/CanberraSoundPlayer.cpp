// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/CanberraSoundPlayer.h"

#include <QFileInfo>

#include <canberra.h>

namespace quillo {

namespace {

// What libcanberra's backends decode.
bool isPlayableFile(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    return info.isFile() && info.isReadable() &&
           (suffix == QLatin1String("wav") || suffix == QLatin1String("oga") ||
            suffix == QLatin1String("ogg"));
}

} // namespace

void CanberraSoundPlayer::ContextDeleter::operator()(ca_context *context) const
{
    ca_context_destroy(context);
}

CanberraSoundPlayer::CanberraSoundPlayer()
{
    ca_context *context = nullptr;
    if (ca_context_create(&context) == CA_SUCCESS) {
        m_context.reset(context);
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quillo", CA_PROP_APPLICATION_ID, "quillo",
                                nullptr);
        // Opening loads the backend's driver and reaches the sound server (10-20 ms): on a thread now, not
        // in the first capture's shutter. The context locks itself, so a play meanwhile waits for it.
        m_opening = std::thread([context] { ca_context_open(context); });
    }
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_opening.joinable())
        m_opening.join();
}

std::optional<SoundPlayer::SoundId> CanberraSoundPlayer::load(const QString &path)
{
    if (!isPlayableFile(path))
        return std::nullopt;
    const SoundId id = m_nextId++;
    m_paths.insert(id, QFileInfo(path).absoluteFilePath());
    return id;
}

void CanberraSoundPlayer::stop(SoundId sound)
{
    if (m_context)
        ca_context_cancel(m_context.get(), sound);
}

void CanberraSoundPlayer::play(SoundId sound)
{
    const auto path = m_paths.constFind(sound);
    if (!m_context || path == m_paths.constEnd())
        return;
    const QByteArray file = path->toLocal8Bit();
    ca_context_play(m_context.get(), sound, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr);
}

void CanberraSoundPlayer::playAlert()
{
    if (m_context)
        ca_context_play(m_context.get(), 0, CA_PROP_EVENT_ID, "bell", nullptr);
}

} // namespace quillo
