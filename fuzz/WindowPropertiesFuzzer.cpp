// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Properties that other X clients set on their windows: format-32 values, the icon list, and WM_CLASS.
#include "FuzzSupport.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbWindowList.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzing::bytes(data + 1, size - 1);
    const QList<quint32> values = XcbConnection::Property{bytes, XCB_ATOM_CARDINAL, 32}.cardinals();
    fuzzing::check(values.size() == bytes.size() / 4, "format-32 values lost or invented");
    const QImage icon = XcbWindowList::iconFromProperty(values, data[0]);
    fuzzing::check(icon.width() <= 4096 && icon.height() <= 4096, "an icon over 4096 a side");
    XcbWindowList::applicationName(bytes);
    XcbConnection::Property{bytes, XCB_ATOM_STRING, 8}.text(XCB_ATOM_NONE);
    return 0;
}
