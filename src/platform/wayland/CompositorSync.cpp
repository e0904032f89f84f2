// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/CompositorSync.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <memory>

namespace quillo {

namespace {

wl_display *qtDisplay()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display *>(
                        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                  : nullptr;
}

// One wait: done runs once, from the answer or the timeout, whichever comes first, on context's thread.
struct Wait
{
    QPointer<QObject> context;
    std::function<void()> done;
    bool finished = false;

    void finish()
    {
        if (finished)
            return;
        finished = true;
        if (context)
            done();
    }
};

// Owned by the callback until the compositor answers (it always does while the connection lives); Qt
// dispatches the connection's default queue on the interface thread, the answer is passed on queued all the
// same.
struct Answer
{
    std::shared_ptr<Wait> wait;
};

void answered(void *data, wl_callback *callback, uint32_t)
{
    std::unique_ptr<Answer> answer(static_cast<Answer *>(data));
    wl_callback_destroy(callback);
    const std::shared_ptr<Wait> wait = answer->wait;
    if (QObject *context = wait->context)
        QMetaObject::invokeMethod(
            context, [wait] { wait->finish(); }, Qt::QueuedConnection);
}

const wl_callback_listener listener = {answered};

} // namespace

bool CompositorSync::answers()
{
    return qtDisplay() != nullptr;
}

void CompositorSync::afterHandled(QObject *context, std::function<void()> done)
{
    wl_display *display = qtDisplay();
    auto wait = std::make_shared<Wait>(Wait{context, std::move(done)});
    if (!display) {
        QTimer::singleShot(frameMs, context, [wait] { wait->finish(); });
        return;
    }
    wl_callback *callback = wl_display_sync(display);
    if (!callback) {
        QTimer::singleShot(frameMs, context, [wait] { wait->finish(); });
        return;
    }
    wl_callback_add_listener(callback, &listener, new Answer{wait});
    // Qt sends what it holds when its loop next waits; the hidden windows and the sync go now.
    wl_display_flush(display);
    QTimer::singleShot(timeoutMs, context, [wait] { wait->finish(); });
}

} // namespace quillo
