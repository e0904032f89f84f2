// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ApplicationShell.h"

#include <functional>

namespace quillo {

// The application around a measured subsystem: nothing opens; fileWritten runs when a capture was written.
class QuietShell final : public ApplicationShell
{
public:
    void noteWindowOpened(const void *) override {}
    void noteWindowClosed(const void *) override {}
    void setWindowRole(QWidget *, WindowRole) override {}
    void setLastCapture(std::shared_ptr<CaptureResult>) override {}
    void setLastCaptureFile(const QUrl &) override
    {
        if (fileWritten)
            fileWritten();
    }
    void pinLastCapture() override {}
    void openTranslate(const QString &) override {}
    void openVideoEditor(const QString &) override {}
    void openAskClaude(const QImage &, double) override {}
    void showPermissionsOnboarding() override {}
    void setStatusHighlighted(bool) override {}

    std::function<void()> fileWritten;
};

} // namespace quillo
