// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/AutoRedactProcessor.h"

#include "core/AsyncTask.h"
#include "core/TextPreferences.h"
#include "text/Redaction.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace quillo {

AutoRedactProcessor::AutoRedactProcessor(const TextPreferences &prefs, ScreenToast &toast, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_toast(toast)
{
}

QFuture<void> AutoRedactProcessor::process(const std::shared_ptr<CaptureResult> &result)
{
    if (!m_prefs.autoRedact() || result->isRecording())
        return QtFuture::makeReadyFuture();
    const QImage source = result->original().value_or(result->image());
    // Detection and the mosaic both run on a worker; only the result is touched here.
    const Redaction::Settings settings = Redaction::Settings::of(m_prefs);
    auto work = [source, settings] { return Redaction::redact(source, settings); };
    return thenOn(runOnWorker(work), this, [this, result](const Result<Redaction::Redacted> &redacted) {
        if (!redacted || redacted->regions.isEmpty() || !redacted->image)
            return;
        result->setOriginal(*redacted->image);
        result->setImage(*redacted->image);
        m_notices.insert(result->id(), {title(SecretDetector::Match::countSecrets(redacted->regions)),
                                        detail(redacted->regions)});
    });
}

void AutoRedactProcessor::announce(const std::shared_ptr<CaptureResult> &result)
{
    const auto notice = m_notices.constFind(result->id());
    if (notice == m_notices.cend())
        return;
    m_toast.show(notice->title, notice->detail, QStringLiteral("eye.slash"), std::nullopt, {},
                 ScreenToast::noticeDuration);
    m_notices.erase(notice);
}

QString AutoRedactProcessor::title(qsizetype count)
{
    return (count == 1 ? tr("Redacted %1 item") : tr("Redacted %1 items")).arg(count);
}

QString AutoRedactProcessor::detail(const QList<SecretDetector::Match> &regions)
{
    QStringList kinds;
    for (const SecretDetector::Match &region : regions) {
        if (!kinds.contains(region.kind))
            kinds << region.kind;
    }
    // QString compares UTF-16 units; the kinds are ASCII, where that is code-point order.
    std::sort(kinds.begin(), kinds.end());
    return kinds.join(QStringLiteral(", "));
}

} // namespace quillo
