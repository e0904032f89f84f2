// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer for tests in a headless wlroots session (which has no input device): drags with the left button
// from one place of the layout to another through the compositor's virtual-pointer protocol, as a hand on a
// mouse would, in small steps.
//   virtual-pointer X0 Y0 X1 Y1 WIDTH HEIGHT   (places in a layout of WIDTH x HEIGHT points)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

// zwlr_virtual_pointer_unstable_v1, written out by hand: the requests used here, in the protocol's order.
extern const struct wl_interface zwlr_virtual_pointer_v1_interface;
static const struct wl_interface *create_types[] = {&wl_seat_interface, &zwlr_virtual_pointer_v1_interface};
static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", NULL},
};
static const struct wl_interface manager_interface = {"zwlr_virtual_pointer_manager_v1", 1, 2, manager_requests, 0,
                                                      NULL};
static const struct wl_interface *no_types[] = {NULL, NULL, NULL, NULL, NULL};
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},         {"motion_absolute", "uuuuu", no_types}, {"button", "uuu", no_types},
    {"axis", "uuf", no_types},           {"frame", "", no_types},                {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types},       {"axis_discrete", "uufi", no_types},    {"destroy", "", no_types},
};
const struct wl_interface zwlr_virtual_pointer_v1_interface = {"zwlr_virtual_pointer_v1", 1, 9, pointer_requests, 0,
                                                                NULL};
enum { MOTION_ABSOLUTE = 1, BUTTON = 2, FRAME = 4, DESTROY = 8 };
enum { BTN_LEFT = 0x110 };

static struct wl_seat *seat;
static struct wl_proxy *manager;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, "wl_seat") == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, manager_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &manager_interface, 1);
}
static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}
static const struct wl_registry_listener listener = {global, global_remove};

static uint32_t now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static void pause_ms(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, NULL);
}

int main(int argc, char **argv)
{
    if (argc != 7) {
        fprintf(stderr, "usage: virtual-pointer X0 Y0 X1 Y1 WIDTH HEIGHT\n");
        return 2;
    }
    const double x0 = atof(argv[1]), y0 = atof(argv[2]), x1 = atof(argv[3]), y1 = atof(argv[4]);
    const uint32_t width = (uint32_t)atoi(argv[5]), height = (uint32_t)atoi(argv[6]);
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fprintf(stderr, "the compositor offers no virtual pointer\n");
        return 1;
    }
    struct wl_proxy *pointer =
        wl_proxy_marshal_constructor(manager, 0, &zwlr_virtual_pointer_v1_interface, seat, NULL);
    wl_display_roundtrip(display);
    // Clients see the seat gain a pointer; give them a moment to take it (a loaded machine needs longer).
    pause_ms(1000);
    const int steps = 20;
    for (int i = 0; i <= steps + 1; ++i) {
        const int step = i == 0 ? 0 : i - 1;
        const double x = x0 + (x1 - x0) * step / steps, y = y0 + (y1 - y0) * step / steps;
        wl_proxy_marshal(pointer, MOTION_ABSOLUTE, now_ms(), (uint32_t)(x * 1000), (uint32_t)(y * 1000),
                         width * 1000, height * 1000);
        wl_proxy_marshal(pointer, FRAME);
        if (i == 1) {
            wl_proxy_marshal(pointer, BUTTON, now_ms(), BTN_LEFT, 1);
            wl_proxy_marshal(pointer, FRAME);
        }
        wl_display_roundtrip(display);
        pause_ms(i == 0 ? 200 : 30);
    }
    wl_proxy_marshal(pointer, BUTTON, now_ms(), BTN_LEFT, 0);
    wl_proxy_marshal(pointer, FRAME);
    wl_display_roundtrip(display);
    pause_ms(300);
    wl_proxy_marshal(pointer, DESTROY);
    wl_proxy_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
