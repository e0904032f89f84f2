// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/PngDecoder.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace quillo {

// Reads the still a screenshot portal names. The address is outside input: only a file:// address of a
// regular file is read (never through a link), whole, and decoded under an allocation limit. Some portals
// write every still to one fixed, world-readable file in the shared temporary folder; once read, the file is
// removed when it is still that same regular file, ours, and written since the request, so no still lingers
// there. Blocking file work: run it off the interface thread.
class PortalStillFile
{
public:
    struct Loaded
    {
        QImage image;      // null on failure
        QString error;     // why, for the log
        QByteArray bytes;  // the file as read, which the image was decoded from (empty on failure)
        QByteArray format; // its format, as QImageReader names it ("png")
        bool removed = false;
    };

    static constexpr int decodeLimitMegabytes = 1024;

    PortalStillFile() = delete;
    // memory: made ready for the still's size while the portal worked (see PngDecoder::Memory), or empty.
    static Loaded load(const QString &uri, const QDateTime &asked, PngDecoder::Memory memory = {});
};

} // namespace quillo
