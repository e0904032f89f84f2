// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/ClaudeApi.h"
#include "services/ClaudeStream.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <optional>

class QNetworkReply;

namespace quillo {

// One question to the maker's server, read as the answer arrives. Failures before the response headers
// are offline; a status other than 200 is read whole (capped) and mapped from its body; after the headers
// a failing transport is reported in its own words. Cancelling aborts the reply. The text of all the events
// one read brings goes on as one fragment.
class ClaudeNetworkAsk final : public ClaudeAsk
{
    Q_OBJECT

public:
    static constexpr qsizetype maxErrorBodyBytes = 1024 * 1024;

    explicit ClaudeNetworkAsk(QObject *parent = nullptr);
    ~ClaudeNetworkAsk() override;

    // Starts reading the reply (null: there is no server); the ask owns it.
    void start(QNetworkReply *reply);
    void cancel() override;
    bool isCancelled() const { return m_cancelled; }

private:
    void read();
    void readErrorBody();
    void handOnText();
    void done();
    void end(const ClaudeOutcome &outcome);
    bool headersArrived() const;

    QPointer<QNetworkReply> m_reply;
    ClaudeStream m_stream;
    std::optional<ClaudeUsage> m_headerUsage;
    std::optional<int> m_status;
    QByteArray m_errorBody;
    // Text read but not yet handed on.
    QString m_arrived;
    bool m_cancelled = false;
    bool m_ended = false;
};

} // namespace quillo
