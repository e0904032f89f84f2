// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableNotice.h"
#include "core/Logging.h"

#include <QtGlobal>

namespace quillo {

void UnavailableNotice::note() const
{
    if (m_said)
        return;
    m_said = true;
    qCWarning(lcCore, "Quillo: %s is not part of this build yet", m_what);
}

} // namespace quillo
