// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceFrame.h"

#include "RawValueTable.h"

namespace quillo {

namespace {

constexpr RawValueTable<DeviceFrame, 6> table{{{
    {DeviceFrame::none, "None"},
    {DeviceFrame::automatic, "Auto"},
    {DeviceFrame::macBook, "MacBook"},
    {DeviceFrame::iPhone, "iPhone"},
    {DeviceFrame::iPad, "iPad"},
    {DeviceFrame::browser, "Browser"},
}}};

} // namespace

QString rawValue(DeviceFrame frame)
{
    return table.rawValue(frame);
}

std::optional<DeviceFrame> deviceFrameFromRawValue(QStringView raw)
{
    return table.fromRawValue(raw);
}

const QList<DeviceFrame> &deviceFrameCases()
{
    static const QList<DeviceFrame> cases = table.cases();
    return cases;
}

size_t qHash(DeviceFrame frame, size_t seed) noexcept
{
    return table.hash(frame, seed);
}

} // namespace quillo
