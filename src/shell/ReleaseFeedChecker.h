// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "shell/UpdateChecker.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillo {

// The update layer: reads a small JSON release feed over HTTPS ({"version": "1.2.0", "url": "https://..."})
// and, when it names a newer version, tells the user and offers to open its release page. It never downloads
// or runs code. With automatic downloads on, a newer version found in the background is handed to the
// delegate as ready, and the notice appears once the application is idle; with them off, only the menu's
// badge shows it.
class ReleaseFeedChecker final : public QObject, public UpdateChecker
{
    Q_OBJECT

public:
    struct Release
    {
        QVersionNumber version;
        QUrl page;
    };

    static constexpr qint64 firstCheckDelayMs = 30 * 1000;
    static constexpr qint64 checkIntervalMs = 24 * 60 * 60 * 1000;

    // An empty or non-HTTPS feed disables checking (logged once).
    ReleaseFeedChecker(const QUrl &feed, QVersionNumber currentVersion, QObject *parent = nullptr);
    ~ReleaseFeedChecker() override;

    // The release the feed names when it is newer than current; none for an older or equal one. A feed that
    // is not the expected JSON (unreadable), or a page that is not http or https (invalid), is an Error.
    static Result<std::optional<Release>> newerRelease(const QByteArray &feed, const QVersionNumber &current);
    // The build's feed (QUILLO_UPDATE_FEED_URL), empty when none.
    static QUrl configuredFeed();
    bool isUsable() const;

    void setDelegate(UpdateCheckerDelegate *delegate) override { m_delegate = delegate; }
    void setAutomaticallyDownloadsUpdates(bool automatic) override { m_automatic = automatic; }
    void start() override;
    void checkForUpdates() override;

private:
    void check(bool userInitiated);
    void finished(QNetworkReply *reply, bool userInitiated);
    void report(const Result<std::optional<Release>> &answer, bool userInitiated);
    void presentRelease(const Release &release);

    QUrl m_feed;
    QVersionNumber m_current;
    QVersionNumber m_announced;
    UpdateCheckerDelegate *m_delegate = nullptr;
    bool m_automatic = true;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_schedule;
};

} // namespace quillo
