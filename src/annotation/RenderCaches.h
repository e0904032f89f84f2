// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/AlphaMaskCache.h"
#include "annotation/EffectCache.h"
#include "annotation/LayerCache.h"

namespace quillo {

// The costly pieces a redraw reuses: redaction patches, spotlight masks and shadowed layers. One set
// per owner (the editor, an exporter); main thread only.
struct RenderCaches
{
    EffectCache effects;
    AlphaMaskCache masks;
    LayerCache layers;
};

} // namespace quillo
