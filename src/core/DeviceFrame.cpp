// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DeviceFrame.h"

namespace quillo {

namespace {

constexpr LabelEntry<DeviceFrame> deviceFrames[] = {
    {DeviceFrame::none, "None"},     {DeviceFrame::automatic, "Auto"}, {DeviceFrame::macBook, "MacBook"},
    {DeviceFrame::iPhone, "iPhone"}, {DeviceFrame::iPad, "iPad"},      {DeviceFrame::browser, "Browser"},
};

} // namespace

std::span<const LabelEntry<DeviceFrame>> labelTable(DeviceFrame)
{
    return deviceFrames;
}

size_t qHash(DeviceFrame frame, size_t seed) noexcept
{
    return ::qHash(enumLabel(frame), seed);
}

} // namespace quillo
