// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillo {

// Device mock-up drawn around a screenshot; none draws no device (like an absent device).
enum class DeviceFrame { none, automatic, macBook, iPhone, iPad, browser };

// The stored raw value and label: "None", "Auto", "MacBook", "iPhone", "iPad", "Browser".
QString rawValue(DeviceFrame frame);
// Exact, case-sensitive match of a raw value; none for anything else.
std::optional<DeviceFrame> deviceFrameFromRawValue(QStringView raw);
// Every case in declared order.
const QList<DeviceFrame> &deviceFrameCases();

size_t qHash(DeviceFrame frame, size_t seed = 0) noexcept;

} // namespace quillo
