// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace quillo {

// A neighbouring subsystem as the others reach it. A subsystem that is not part of the build has an
// unavailable implementation: isAvailable() is false and its operations do nothing but say so once in the
// log; callers disable what depends on it. Main thread only.
class Service : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isAvailable() const = 0;

signals:
    void availabilityChanged();
};

} // namespace quillo
