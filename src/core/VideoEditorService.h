// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QString>

class QWidget;

namespace quillo {

// The video editor for a recording's movie.
class VideoEditorService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // An unshown video editor for movieFile (the shell shows, registers and tracks it); null when there is
    // none.
    virtual QWidget *makeVideoEditor(const QString &movieFile) = 0;
};

} // namespace quillo
