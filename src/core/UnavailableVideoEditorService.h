// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/UnavailableNotice.h"
#include "core/VideoEditorService.h"

namespace quillo {

// The video editor is not part of this build: never available, and each request is noted once in the log.
class UnavailableVideoEditorService final : public VideoEditorService
{
    Q_OBJECT

public:
    using VideoEditorService::VideoEditorService;

    bool isAvailable() const override { return false; }
    QWidget *makeVideoEditor(const QString &movieFile) override;

private:
    UnavailableNotice m_notice{"the video editor"};
};

} // namespace quillo
