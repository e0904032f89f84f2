// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableEditorService.h"

#include "core/CaptureResult.h"

namespace quillo {

void UnavailableEditorService::openEditor(std::shared_ptr<CaptureResult> result)
{
    (void)result;
    m_notice.note();
}

QList<UnsavedEditor *> UnavailableEditorService::openEditors() const
{
    return {};
}

} // namespace quillo
