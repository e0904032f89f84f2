// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CaptureMimeData.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;

namespace quillo {

// What dragging a capture out of Quillo offers (a Quick Access card, the editor's drag handle): the file
// and the image as PNG, as a copy does. The PNG is encoded on a worker thread.
class DragOutPayload
{
public:
    using Ready = std::function<void(std::unique_ptr<CaptureMimeData>)>;

    DragOutPayload() = delete;

    // Calls ready on context's thread with the drag's data; nothing when context is gone by then. An image
    // that cannot be encoded leaves the file alone in the data.
    static void build(const QImage &image, double scale, const QUrl &file, QObject *context, Ready ready);
};

} // namespace quillo
