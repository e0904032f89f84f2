// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/OnDeviceTextService.h"

#include "core/CaptureResult.h"
#include "text/TextRecognizer.h"

#include <QThread>

namespace quillo {

OnDeviceTextService::OnDeviceTextService(const TextPreferences &prefs, ScreenToast &toast,
                                         CaptureText::OpenUrl openUrl, QObject *parent)
    : TextService(parent), m_captureText(prefs, toast, std::move(openUrl)),
      m_lastCapture(QtFuture::makeReadyFuture())
{
    m_background.setMaxThreadCount(1);
    m_background.setThreadPriority(QThread::LowestPriority);
}

OnDeviceTextService::~OnDeviceTextService()
{
    m_background.clear();
    m_background.waitForDone();
}

void OnDeviceTextService::warmUpRecognizer()
{
    m_background.start([] { TextRecognizer::warmUp(); });
}

void OnDeviceTextService::captureText(std::shared_ptr<CaptureResult> capture)
{
    if (capture)
        m_lastCapture = m_captureText.captureText(capture->image());
}

void OnDeviceTextService::translateCapture(std::shared_ptr<CaptureResult>)
{
    m_notice.note();
}

QWidget *OnDeviceTextService::makeTranslate(const QString &)
{
    m_notice.note();
    return nullptr;
}

QWidget *OnDeviceTextService::makeAskClaude(const QImage &, double)
{
    m_notice.note();
    return nullptr;
}

} // namespace quillo
