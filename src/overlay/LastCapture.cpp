// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/LastCapture.h"

#include "core/AsyncTask.h"

#include <QUrl>

namespace quillo {

LastCapture::LastCapture(Folder folder, std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(delay);
    connect(&m_settleTimer, &QTimer::timeout, this, &LastCapture::settle);
}

LastCapture::~LastCapture() = default;

bool LastCapture::set(std::shared_ptr<CaptureResult> result)
{
    // By identity: an edited capture handed over under the same id is a new last capture.
    if (result ? result == m_held : !has())
        return false;
    m_kept.reset();
    m_held = std::move(result);
    if (m_held)
        m_settleTimer.start();
    else
        m_settleTimer.stop();
    return true;
}

void LastCapture::fileSaved(const QString &path)
{
    if (!m_held)
        return;
    const std::optional<QUrl> file = m_held->fileURL();
    if (file && file->isLocalFile() && file->toLocalFile() == path)
        settle();
}

void LastCapture::settle()
{
    if (!m_held)
        return;
    m_settleTimer.stop();
    m_kept = std::make_shared<KeptCapture>(m_held, m_folder(), KeptCapture::Extent::imageOnly);
    m_held.reset();
}

QFuture<Result<std::shared_ptr<CaptureResult>>> LastCapture::restore(QObject *context) const
{
    using Answer = Result<std::shared_ptr<CaptureResult>>;
    if (m_held)
        return QtFuture::makeReadyFuture(Answer(m_held));
    if (m_kept) {
        QFuture<Answer> restored = m_kept->restore(context);
        whenFinished(restored, context, [kept = m_kept](const QFuture<Answer> &) {});
        return restored;
    }
    return QtFuture::makeReadyFuture(Answer(Error::cancelled()));
}

} // namespace quillo
