// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableVideoEditorService.h"

namespace quillo {

QWidget *UnavailableVideoEditorService::makeVideoEditor(const QString &movieFile)
{
    (void)movieFile;
    m_notice.note();
    return nullptr;
}

} // namespace quillo
