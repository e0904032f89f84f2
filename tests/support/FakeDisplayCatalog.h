// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayCatalog.h"

#include <QList>

#include <optional>

namespace quillo::test {

// Displays as the test lists them; the one under the pointer is underPointer, else the first.
class FakeDisplayCatalog final : public DisplayCatalog
{
public:
    explicit FakeDisplayCatalog(QList<DisplayInfo> shown = {}) : list(std::move(shown)) {}

    QList<DisplayInfo> displays() const override { return list; }
    std::optional<DisplayInfo> displayUnderPointer() const override
    {
        if (underPointer)
            return underPointer;
        return list.isEmpty() ? std::nullopt : std::optional(list.first());
    }

    // A new list, announced.
    void setDisplays(QList<DisplayInfo> shown)
    {
        list = std::move(shown);
        emit displaysChanged();
    }

    QList<DisplayInfo> list;
    std::optional<DisplayInfo> underPointer;
};

} // namespace quillo::test
