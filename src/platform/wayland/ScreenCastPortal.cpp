// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ScreenCastPortal.h"

#include "core/Logging.h"
#include "platform/wayland/PortalResponses.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/ScreenCastStreams.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace quillo {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");

constexpr uint monitorSource = 1;
constexpr uint cursorHidden = 1;
constexpr uint cursorEmbedded = 2;
// Kept until the user revokes it, so that later recordings skip the chooser.
constexpr uint persistUntilRevoked = 2;

struct PortalProperties
{
    uint version = 0;
    uint cursorModes = 0;
};

// The interface's properties in one round trip; none when the bus has no ScreenCast portal.
std::optional<PortalProperties> askProperties(QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << screenCastInterface;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().front());
    return PortalProperties{all.value(QStringLiteral("version")).toUInt(),
                            all.value(QStringLiteral("AvailableCursorModes")).toUInt()};
}

// A portal's properties do not change while its process lives: once found, later recordings ask only the
// bus (a quick local answer) whether the same process still owns the portal's name.
std::optional<PortalProperties> portalProperties(QDBusConnection &bus)
{
    static QMutex mutex;
    static QHash<QString, PortalProperties> known;
    const QString owner = bus.interface() ? bus.interface()->serviceOwner(service).value() : QString();
    if (owner.isEmpty())
        return askProperties(bus); // not running yet: asking starts it, if the bus can
    const QString key = bus.name() + QLatin1Char('/') + owner;
    {
        const QMutexLocker lock(&mutex);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    const std::optional<PortalProperties> asked = askProperties(bus);
    if (asked && asked->version > 0) {
        const QMutexLocker lock(&mutex);
        known.insert(key, *asked);
    }
    return asked;
}

// The bus's answer when nothing serves the portal's interface.
bool noPortalError(const QDBusError &error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return true;
    default:
        return false;
    }
}

QString handleOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, std::chrono::milliseconds stepTimeout,
                                   std::chrono::milliseconds startTimeout, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_stepTimeout(stepTimeout), m_startTimeout(startTimeout)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        qCWarning(lcPlatform).noquote() << "Quillo: the screen recording portal did not answer in time";
        fail(tr("The desktop did not answer."));
    });
}

ScreenCastPortal::~ScreenCastPortal()
{
    m_done = nullptr;
    stopListening();
    closeSession();
}

bool ScreenCastPortal::available()
{
    if (m_version)
        return *m_version > 0;
    m_version = 0;
    if (!m_bus.isConnected())
        return false;
    if (const std::optional<PortalProperties> properties = portalProperties(m_bus)) {
        m_version = properties->version;
        m_cursorModes = properties->cursorModes;
    }
    if (*m_version == 0)
        qCInfo(lcPlatform) << "Quillo: no screen recording portal in this session";
    return *m_version > 0;
}

void ScreenCastPortal::start(const Request &request, Done done)
{
    m_request = request;
    m_done = std::move(done);
    m_waited = {};
    if (!m_bus.isConnected() || (m_version && *m_version == 0)) {
        fail(noPortal());
        return;
    }
    // SelectSources needs them; CreateSession does not, so both are asked at once.
    if (!m_version)
        askProperties();
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"),
                   QStringLiteral("quillo_session%1").arg(QRandomGenerator::global()->generate()));
    call(Step::createSession, QStringLiteral("CreateSession"), {}, options);
}

void ScreenCastPortal::call(Step step, const QString &method, const QList<QVariant> &arguments,
                            QVariantMap options)
{
    m_step = step;
    const QString token =
        QStringLiteral("quillo_cast%1_%2").arg(++m_serial).arg(QRandomGenerator::global()->generate());
    options.insert(QStringLiteral("handle_token"), token);
    // Expected before asking: the answer may come before the call returns.
    listen(PortalScreenshot::requestPath(m_bus.baseService(), token));
    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, screenCastInterface, method);
    for (const QVariant &argument : arguments)
        message << argument;
    message << options;
    const auto timeout = step == Step::start ? m_startTimeout : m_stepTimeout;
    m_timer.start(timeout);
    const QString asked = m_path;
    this->asked();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, int(timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        if (m_path != asked)
            return; // answered or given up meanwhile
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            fail(noPortalError(reply.error())
                     ? noPortal()
                     : tr("The desktop could not share the screen: %1").arg(reply.error().message()));
            return;
        }
        // Portals before version 0.9 of the protocol choose the handle themselves.
        if (const QString handle = reply.value().path(); handle != m_path)
            listen(handle);
    });
}

void ScreenCastPortal::listen(const QString &path)
{
    m_path = path;
    if (m_listened == path)
        return;
    if (!m_responses)
        m_responses = &PortalResponses::of(m_bus);
    if (!m_listened.isEmpty())
        m_responses->forget(m_listened);
    m_responses->expect(path, this, [this, path](uint response, const QVariantMap &results) {
        onResponse(path, response, results);
    });
    m_listened = path;
}

void ScreenCastPortal::stopListening()
{
    m_path.clear();
    if (!m_listened.isEmpty() && m_responses)
        m_responses->forget(m_listened);
    m_listened.clear();
}

void ScreenCastPortal::onResponse(const QString &path, uint response, const QVariantMap &results)
{
    if (m_listened == path)
        m_listened.clear(); // heard, so no longer expected
    if (path != m_path)
        return; // an earlier step's, or given up
    m_path.clear();
    m_timer.stop();
    answered();
    if (response == 1) {
        finish(Answer{Answer::Outcome::cancelled, {}, -1, 0, {}});
        return;
    }
    if (response != 0) {
        fail(tr("The desktop refused to share the screen."));
        return;
    }
    advance(results);
}

void ScreenCastPortal::advance(const QVariantMap &results)
{
    switch (m_step) {
    case Step::createSession: {
        m_session = handleOf(results.value(QStringLiteral("session_handle")));
        if (m_session.isEmpty()) {
            fail(tr("The desktop opened no recording session."));
            return;
        }
        if (!m_version) {
            // The properties' answer goes on.
            m_step = Step::awaitProperties;
            m_timer.start(m_stepTimeout);
            asked();
            return;
        }
        selectSources();
        return;
    }
    case Step::selectSources:
        call(Step::start, QStringLiteral("Start"),
             {QVariant::fromValue(QDBusObjectPath(m_session)), QString()}, {});
        return;
    case Step::start: {
        const auto chosen =
            ScreenCastStreams::choose(ScreenCastStreams::parse(results.value(QStringLiteral("streams"))),
                                      m_request.displayPoints, m_request.displayPixels);
        if (const QString *problem = std::get_if<QString>(&chosen)) {
            fail(*problem);
            return;
        }
        m_node = std::get<ScreenCastStream>(chosen).node;
        m_restoreToken = results.value(QStringLiteral("restore_token")).toString();
        openRemote();
        return;
    }
    default:
        return;
    }
}

void ScreenCastPortal::selectSources()
{
    QVariantMap options;
    options.insert(QStringLiteral("types"), monitorSource);
    options.insert(QStringLiteral("multiple"), false);
    const uint wanted = m_request.cursor ? cursorEmbedded : cursorHidden;
    if (m_cursorModes & wanted)
        options.insert(QStringLiteral("cursor_mode"), wanted);
    if (m_version.value_or(0) >= 4) {
        options.insert(QStringLiteral("persist_mode"), persistUntilRevoked);
        if (!m_request.restoreToken.isEmpty())
            options.insert(QStringLiteral("restore_token"), m_request.restoreToken);
    }
    call(Step::selectSources, QStringLiteral("SelectSources"),
         {QVariant::fromValue(QDBusObjectPath(m_session))}, options);
}

void ScreenCastPortal::askProperties()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << screenCastInterface;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, int(m_stepTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        // Without an answer: no cursor choice and no kept permission, as with a portal of the first version.
        const QVariantMap all = reply.isError() ? QVariantMap() : reply.value();
        m_version = all.value(QStringLiteral("version")).toUInt();
        m_cursorModes = all.value(QStringLiteral("AvailableCursorModes")).toUInt();
        if (m_step == Step::awaitProperties) {
            m_timer.stop();
            answered();
            selectSources();
        }
    });
}

void ScreenCastPortal::openRemote()
{
    m_step = Step::openRemote;
    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, screenCastInterface,
                                                          QStringLiteral("OpenPipeWireRemote"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap();
    m_timer.start(m_stepTimeout);
    asked();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, int(m_stepTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_step != Step::openRemote)
            return;
        m_timer.stop();
        answered();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid()) {
            fail(tr("The desktop gave no screen stream."));
            return;
        }
        // The reply owns its descriptor: the stream gets a copy of its own.
        const int fd = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
        if (fd < 0) {
            fail(tr("The desktop gave no screen stream."));
            return;
        }
        finish(Answer{Answer::Outcome::ready, {}, fd, m_node, m_restoreToken});
    });
}

QString ScreenCastPortal::noPortal()
{
    return tr("This session offers no screen recording portal (org.freedesktop.portal.ScreenCast).");
}

void ScreenCastPortal::fail(const QString &message)
{
    finish(Answer{Answer::Outcome::failed, message, -1, 0, {}});
}

void ScreenCastPortal::finish(Answer answer)
{
    m_timer.stop();
    stopListening();
    m_step = Step::done;
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(std::move(answer));
    else if (answer.fd >= 0)
        ::close(answer.fd);
}

void ScreenCastPortal::asked()
{
    m_askedAt = std::chrono::steady_clock::now();
}

void ScreenCastPortal::answered()
{
    m_waited += std::chrono::steady_clock::now() - m_askedAt;
}

void ScreenCastPortal::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(
        service, m_session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    m_session.clear();
}

} // namespace quillo
