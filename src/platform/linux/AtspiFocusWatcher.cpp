// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/AtspiFocusWatcher.h"

#include "core/Logging.h"

// After Qt's headers: GLib names a struct member "signals".
#undef signals
#include <atspi/atspi.h>

namespace quillo {

namespace {

constexpr const char *focusEvent = "object:state-changed:focused";
constexpr const char *caretEvent = "object:text-caret-moved";
constexpr int startupTimeoutMs = 1000; // the first call may start the accessibility bus

void forget(GError *error)
{
    if (error)
        g_error_free(error);
}

template <typename T> void release(T *object)
{
    if (object)
        g_object_unref(object);
}

bool hasState(AtspiAccessible *object, AtspiStateType state)
{
    AtspiStateSet *states = atspi_accessible_get_state_set(object);
    const bool has = states && atspi_state_set_contains(states, state);
    release(states);
    return has;
}

std::optional<QRect> rectOf(AtspiRect *rect)
{
    if (!rect)
        return std::nullopt;
    const QRect answer(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return answer;
}

std::optional<QRect> characterBox(AtspiText *text, int offset)
{
    GError *error = nullptr;
    AtspiRect *rect = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, &error);
    forget(error);
    return rectOf(rect);
}

AtspiFocusWatcher::Report focusReport(bool password)
{
    AtspiFocusWatcher::Report report;
    report.password = password;
    return report;
}

void onEvent(AtspiEvent *event, void *watcher)
{
    static_cast<AtspiFocusWatcher *>(watcher)->handleEvent(event);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

} // namespace

AtspiFocusWatcher::AtspiFocusWatcher()
    : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
{
}

AtspiFocusWatcher::~AtspiFocusWatcher()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        invoke([this] { g_main_loop_quit(m_loop); });
        m_thread.join();
    }
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

bool AtspiFocusWatcher::start(Sink sink)
{
    // libatspi finds the accessibility bus through the session bus; without one it has nothing to ask.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS"))
        return false;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_stopping = false;
    invoke([this, sink = std::move(sink)] {
        m_sink = sink;
        if (!m_ready) {
            deliver(focusReport(false));
            return;
        }
        m_hiddenLogged = false;
        if (m_switch.turnOn()) {
            qCInfo(lcPlatform) << "Quillo: switched the desktop's accessibility on while recording, so that "
                                  "password fields in every program can be told apart";
            m_searchUntil = g_get_monotonic_time() + qint64(settleMs) * 1000;
        }
        listen();
        followFocus();
        searchFocus();
    });
    return true;
}

void AtspiFocusWatcher::stop()
{
    m_stopping = true;
    invoke([this] {
        unlisten();
        stopFollowing();
        stopSearching();
        restoreSwitch();
        m_sink = nullptr;
        release(m_focused);
        m_focused = nullptr;
    });
}

void AtspiFocusWatcher::run()
{
    g_main_context_push_thread_default(m_context);
    const int init = atspi_init();
    m_ready = init == 0 || init == 1;
    if (m_ready) {
        atspi_set_main_context(m_context);
        atspi_set_timeout(callTimeoutMs, startupTimeoutMs);
    } else {
        qCWarning(lcPlatform) << "Quillo: no accessibility bus; password fields and the caret are unknown";
    }
    g_main_loop_run(m_loop);
    unlisten();
    stopFollowing();
    stopSearching();
    restoreSwitch();
    release(m_focused);
    m_focused = nullptr;
    if (m_ready)
        atspi_exit();
    g_main_context_pop_thread_default(m_context);
}

void AtspiFocusWatcher::invoke(std::function<void()> work)
{
    g_main_context_invoke_full(
        m_context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()> *>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
}

void AtspiFocusWatcher::listen()
{
    if (m_listener)
        return;
    m_listener = atspi_event_listener_new(&onEvent, this, nullptr);
    for (const char *type : {focusEvent, caretEvent}) {
        GError *error = nullptr;
        if (!atspi_event_listener_register(m_listener, type, &error))
            qCWarning(lcPlatform) << "Quillo: accessibility events" << type
                                  << "not delivered:" << (error ? error->message : "");
        forget(error);
    }
}

void AtspiFocusWatcher::unlisten()
{
    if (!m_listener)
        return;
    for (const char *type : {focusEvent, caretEvent}) {
        GError *error = nullptr;
        atspi_event_listener_deregister(m_listener, type, &error);
        forget(error);
    }
    release(m_listener);
    m_listener = nullptr;
}

void AtspiFocusWatcher::handleEvent(_AtspiEvent *event)
{
    if (!m_sink || !event->source)
        return;
    if (g_str_has_prefix(event->type, focusEvent)) {
        if (event->detail1)
            reportFocus(event->source);
    } else if (g_str_has_prefix(event->type, caretEvent)) {
        // libatspi keeps one object for each accessible, so the focused one compares by address.
        if (!m_focused || event->source == m_focused)
            reportCaret(event->source, event->detail1);
    }
}

void AtspiFocusWatcher::reportFocus(_AtspiAccessible *focused)
{
    stopSearching();
    g_object_ref(focused);
    release(m_focused);
    m_focused = focused;
    GError *error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(focused, &error);
    // A role that cannot be read in time may be a password's: masked rather than shown.
    const bool unread = error != nullptr;
    forget(error);
    deliver(focusReport(unread || role == ATSPI_ROLE_PASSWORD_TEXT));
    reportCaret(focused, -1);
}

void AtspiFocusWatcher::reportCaret(_AtspiAccessible *object, int offset)
{
    Report report;
    report.kind = Report::Kind::caret;
    if (AtspiText *text = atspi_accessible_get_text_iface(object)) {
        GError *error = nullptr;
        if (offset < 0)
            offset = atspi_text_get_caret_offset(text, &error);
        forget(error);
        if (offset >= 0)
            report.atCaret = characterBox(text, offset);
        if (offset > 0 && (!report.atCaret || report.atCaret->isEmpty()))
            report.beforeCaret = characterBox(text, offset - 1);
        release(text);
    }
    const auto empty = [](const std::optional<QRect> &box) { return !box || box->isEmpty(); };
    if (empty(report.atCaret) && empty(report.beforeCaret)) {
        if (AtspiComponent *component = atspi_accessible_get_component_iface(object)) {
            GError *error = nullptr;
            report.control = rectOf(atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error));
            forget(error);
            release(component);
        }
    }
    deliver(report);
}

void AtspiFocusWatcher::searchFocus()
{
    int budget = searchLimit;
    AtspiAccessible *found = nullptr;
    AtspiAccessible *desktop = atspi_get_desktop(0);
    GError *error = nullptr;
    const int apps = desktop ? atspi_accessible_get_child_count(desktop, &error) : 0;
    forget(error);
    bool active = false; // a window of a program on the bus has the focus
    for (int a = 0; a < apps && !found && budget > 0 && !m_stopping; ++a) {
        error = nullptr;
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, a, &error);
        forget(error);
        if (!app)
            continue;
        error = nullptr;
        const int windows = atspi_accessible_get_child_count(app, &error);
        forget(error);
        for (int w = 0; w < windows && !found && budget > 0; ++w) {
            error = nullptr;
            AtspiAccessible *window = atspi_accessible_get_child_at_index(app, w, &error);
            forget(error);
            if (window && hasState(window, ATSPI_STATE_ACTIVE)) {
                active = true;
                found = focusedUnder(window, budget);
            }
            release(window);
        }
        release(app);
    }
    release(desktop);
    if (found) {
        reportFocus(found);
        release(found);
        return;
    }
    if (!m_stopping && !active && g_get_monotonic_time() < m_searchUntil) {
        searchLater();
        return;
    }
    m_searchUntil = 0;
    if (!active && !m_hiddenLogged) {
        m_hiddenLogged = true;
        qCInfo(lcPlatform) << "Quillo: the focused program does not show its controls to the accessibility "
                              "service; what is typed there is masked";
    }
    // No window on the bus is active: the focus is in a program whose fields cannot be told apart.
    deliver(focusReport(!active));
}

void AtspiFocusWatcher::searchLater()
{
    stopSearching();
    m_searchAgain = g_timeout_source_new(searchAgainMs);
    g_source_set_callback(
        m_searchAgain,
        [](gpointer data) -> gboolean {
            auto *watcher = static_cast<AtspiFocusWatcher *>(data);
            g_source_unref(watcher->m_searchAgain);
            watcher->m_searchAgain = nullptr;
            watcher->searchFocus();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(m_searchAgain, m_context);
}

// A program out of sight of the bus that takes the focus says nothing, nor (Qt) does the one that loses
// it: the focused control is asked now and then whether it still has the focus, and the focus is looked
// for afresh when not.
void AtspiFocusWatcher::followFocus()
{
    if (m_follow)
        return;
    m_follow = g_timeout_source_new(followMs);
    g_source_set_callback(
        m_follow,
        [](gpointer data) -> gboolean {
            static_cast<AtspiFocusWatcher *>(data)->checkFocus();
            return G_SOURCE_CONTINUE;
        },
        this, nullptr);
    g_source_attach(m_follow, m_context);
}

void AtspiFocusWatcher::stopFollowing()
{
    if (!m_follow)
        return;
    g_source_destroy(m_follow);
    g_source_unref(m_follow);
    m_follow = nullptr;
}

void AtspiFocusWatcher::checkFocus()
{
    if (!m_focused || m_searchAgain || !m_sink)
        return;
    // The states kept from the program's events would still say focused.
    atspi_accessible_clear_cache(m_focused);
    if (hasState(m_focused, ATSPI_STATE_FOCUSED))
        return;
    release(m_focused);
    m_focused = nullptr;
    searchFocus();
}

void AtspiFocusWatcher::stopSearching()
{
    if (!m_searchAgain)
        return;
    g_source_destroy(m_searchAgain);
    g_source_unref(m_searchAgain);
    m_searchAgain = nullptr;
}

void AtspiFocusWatcher::restoreSwitch()
{
    m_searchUntil = 0;
    if (!m_switch.turnedOn())
        return;
    if (m_switch.restore())
        qCInfo(lcPlatform) << "Quillo: switched the desktop's accessibility off again";
    else
        qCWarning(lcPlatform) << "Quillo: could not switch the desktop's accessibility off again";
}

_AtspiAccessible *AtspiFocusWatcher::focusedUnder(_AtspiAccessible *object, int &budget)
{
    if (--budget < 0 || m_stopping)
        return nullptr;
    if (hasState(object, ATSPI_STATE_FOCUSED))
        return static_cast<AtspiAccessible *>(g_object_ref(object));
    GError *error = nullptr;
    const int children = atspi_accessible_get_child_count(object, &error);
    forget(error);
    for (int i = 0; i < children && budget > 0; ++i) {
        error = nullptr;
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, &error);
        forget(error);
        if (!child)
            continue;
        AtspiAccessible *found = focusedUnder(child, budget);
        release(child);
        if (found)
            return found;
    }
    return nullptr;
}

void AtspiFocusWatcher::deliver(const Report &report)
{
    if (m_sink && !m_stopping)
        m_sink(report);
}

} // namespace quillo
