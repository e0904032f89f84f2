// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// The annotation editor is not part of this build: never available, and each request is noted once in the
// log.
class UnavailableEditorService final : public EditorService
{
    Q_OBJECT

public:
    using EditorService::EditorService;

    bool isAvailable() const override { return false; }
    void openEditor(std::shared_ptr<CaptureResult> result) override;
    QList<UnsavedEditor *> openEditors() const override;

private:
    UnavailableNotice m_notice{"the annotation editor"};
};

} // namespace quillo
