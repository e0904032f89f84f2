// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into xdg-desktop-portal-wlr 0.7 by the Wayland test session. That portal starts a screencast only
// once the compositor has named a DMA-BUF format for a screencopy frame, which a compositor rendering with
// pixman never does, so it fails every Start. This shim names XRGB8888 after each frame's memory buffer; the
// stream then still runs on memory buffers, as PipeWire negotiates them with the client. The portal's
// own children (a chooser) run without it.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client-core.h>

#define XRGB8888 0x34325258u

// The events of zwlr_screencopy_frame_v1 in protocol order (version 3).
struct frame_listener
{
    void (*buffer)(void *, struct wl_proxy *, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*flags)(void *, struct wl_proxy *, uint32_t);
    void (*ready)(void *, struct wl_proxy *, uint32_t, uint32_t, uint32_t);
    void (*failed)(void *, struct wl_proxy *);
    void (*damage)(void *, struct wl_proxy *, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*linux_dmabuf)(void *, struct wl_proxy *, uint32_t, uint32_t, uint32_t);
    void (*buffer_done)(void *, struct wl_proxy *);
};

static const struct frame_listener *portal_listener;
static struct frame_listener shim_listener;

static void on_buffer(void *data, struct wl_proxy *frame, uint32_t format, uint32_t width, uint32_t height,
                      uint32_t stride)
{
    portal_listener->buffer(data, frame, format, width, height, stride);
    if (portal_listener->linux_dmabuf)
        portal_listener->linux_dmabuf(data, frame, XRGB8888, width, height);
}

__attribute__((constructor)) static void leave_children_alone(void)
{
    unsetenv("LD_PRELOAD");
}

int wl_proxy_add_listener(struct wl_proxy *proxy, void (**implementation)(void), void *data)
{
    static int (*next)(struct wl_proxy *, void (**)(void), void *);
    if (!next)
        next = (int (*)(struct wl_proxy *, void (**)(void), void *))dlsym(RTLD_NEXT, "wl_proxy_add_listener");
    if (strcmp(wl_proxy_get_class(proxy), "zwlr_screencopy_frame_v1") == 0 && implementation) {
        portal_listener = (const struct frame_listener *)implementation;
        shim_listener = *portal_listener;
        shim_listener.buffer = on_buffer;
        implementation = (void (**)(void))&shim_listener;
    }
    return next(proxy, implementation, data);
}
