// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ReleaseFeedChecker.h"

#include "core/Logging.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>

#ifndef QUILLO_UPDATE_FEED_URL
#define QUILLO_UPDATE_FEED_URL ""
#endif

namespace quillo {

namespace {

constexpr const char *context = "quillo::ReleaseFeedChecker";
constexpr qint64 maxFeedSize = 64 * 1024;
constexpr int transferTimeoutMs = 30 * 1000;

bool isWebPage(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

ReleaseFeedChecker::ReleaseFeedChecker(const QUrl &feed, QVersionNumber currentVersion, QObject *parent)
    : QObject(parent), m_feed(feed), m_current(std::move(currentVersion))
{
    if (!m_feed.isEmpty() && !isUsable())
        qCWarning(lcShell, "Quillo: the update feed must be an https address; update checks are off");
    m_schedule.setSingleShot(true);
    connect(&m_schedule, &QTimer::timeout, this, [this] {
        check(false);
        m_schedule.start(int(checkIntervalMs));
    });
}

ReleaseFeedChecker::~ReleaseFeedChecker() = default;

QUrl ReleaseFeedChecker::configuredFeed()
{
    return QUrl(QStringLiteral(QUILLO_UPDATE_FEED_URL));
}

bool ReleaseFeedChecker::isUsable() const
{
    return m_feed.isValid() && m_feed.scheme() == QLatin1String("https") && !m_feed.host().isEmpty();
}

Result<std::optional<ReleaseFeedChecker::Release>>
ReleaseFeedChecker::newerRelease(const QByteArray &feed, const QVersionNumber &current)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(feed, &parseError);
    if (!document.isObject())
        return Error::translated(
            Error::Kind::unreadable, context,
            QT_TRANSLATE_NOOP("quillo::ReleaseFeedChecker", "the release feed is not a JSON object"));
    const QJsonObject object = document.object();
    const QVersionNumber version = QVersionNumber::fromString(object.value(u"version").toString());
    if (version.isNull())
        return Error::translated(
            Error::Kind::unreadable, context,
            QT_TRANSLATE_NOOP("quillo::ReleaseFeedChecker", "the release feed names no version"));
    const QUrl page(object.value(u"url").toString(), QUrl::StrictMode);
    if (!isWebPage(page))
        return Error::translated(Error::Kind::invalid, context,
                                 QT_TRANSLATE_NOOP("quillo::ReleaseFeedChecker",
                                                   "the release page is not an http or https address"));
    if (version <= current)
        return std::optional<Release>();
    return std::optional<Release>(Release{version, page});
}

void ReleaseFeedChecker::start()
{
    if (isUsable())
        m_schedule.start(int(firstCheckDelayMs));
}

void ReleaseFeedChecker::checkForUpdates()
{
    check(true);
}

void ReleaseFeedChecker::check(bool userInitiated)
{
    if (!isUsable() || m_reply)
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feed);
    // A redirect may never lead from https to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, userInitiated] { finished(reply, userInitiated); });
}

void ReleaseFeedChecker::finished(QNetworkReply *reply, bool userInitiated)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || reply->url().scheme() != QLatin1String("https")) {
        // Qt's own text, translated already.
        report(Error::untranslated(Error::Kind::unavailable, reply->errorString()), userInitiated);
        return;
    }
    report(newerRelease(reply->read(maxFeedSize), m_current), userInitiated);
}

void ReleaseFeedChecker::report(const Result<std::optional<Release>> &answer, bool userInitiated)
{
    if (!answer)
        qCWarning(lcShell).noquote() << QStringLiteral("Quillo: update check failed: ") +
                                            answer.error().detail;
    if (!answer || !*answer) {
        if (answer && m_delegate)
            m_delegate->didNotFindUpdate();
        if (userInitiated) {
            QMessageBox::information(
                nullptr, tr("Quillo"),
                answer ? tr("Quillo is up to date.")
                       : tr("Could not check for updates: %1").arg(answer.error().userText));
        }
        return;
    }
    if (m_delegate)
        m_delegate->didFindValidUpdate();
    const Release found = **answer;
    if (userInitiated)
        presentRelease(found);
    else if (m_automatic && m_delegate && found.version != m_announced) {
        // The daily check finds the same release again; the user hears about each version once per run.
        m_announced = found.version;
        m_delegate->willInstallOnQuit([this, found] { presentRelease(found); });
    }
}

void ReleaseFeedChecker::presentRelease(const Release &release)
{
    QMessageBox box(
        QMessageBox::Information, tr("Quillo"),
        tr("Quillo %1 is available (you have %2).").arg(release.version.toString(), m_current.toString()));
    QPushButton *open = box.addButton(tr("Open Release Page"), QMessageBox::AcceptRole);
    box.addButton(tr("Later"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(release.page);
}

} // namespace quillo
