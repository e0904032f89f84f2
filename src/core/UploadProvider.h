// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillo {

// Where uploads go, in the order the settings offer them. Stored as its raw value under "cloudProvider".
enum class UploadProvider { none, library, s3, custom };

namespace UploadProviders {

inline constexpr std::array<UploadProvider, 4> all{UploadProvider::none, UploadProvider::library,
                                                   UploadProvider::s3, UploadProvider::custom};

// The stored text ("Off", "Quillo Library", "S3-compatible", "Custom endpoint").
QString rawValue(UploadProvider provider);
// The segment label of the settings ("Off", "Quillo", "S3-compatible", "Custom").
QString label(UploadProvider provider);
// Exact comparison with the raw values; any other text is no stored choice.
std::optional<UploadProvider> parse(const QString &stored);

} // namespace UploadProviders

} // namespace quillo
