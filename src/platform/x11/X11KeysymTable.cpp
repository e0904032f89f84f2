// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11KeysymTable.h"

#include <algorithm>
#include <iterator>

namespace quillo {

namespace {

struct Row
{
    Qt::Key key;
    uint32_t keysym;
};

constexpr Row named[] = {
    {Qt::Key_Escape, 0xff1b},   {Qt::Key_Tab, 0xff09},   {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, 0xff0d},   {Qt::Key_Enter, 0xff8d}, {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},   {Qt::Key_Pause, 0xff13}, {Qt::Key_Print, 0xff61},
    {Qt::Key_Home, 0xff50},     {Qt::Key_Left, 0xff51},  {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},    {Qt::Key_Down, 0xff54},  {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56}, {Qt::Key_End, 0xff57},   {Qt::Key_Menu, 0xff67},
    {Qt::Key_Help, 0xff6a},
};

constexpr uint32_t keysymF1 = 0xffbe;
constexpr int functionKeys = 35;

} // namespace

std::optional<uint32_t> X11KeysymTable::keysym(Qt::Key key)
{
    // Printable ASCII: Qt uses the upper-case code, X the character of the unshifted key (lower case).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key - Qt::Key_A + 'a');
    if (key > Qt::Key_Space && key < Qt::Key_BraceLeft)
        return uint32_t(key);
    if (key == Qt::Key_Space)
        return 0x20;
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + functionKeys)
        return keysymF1 + uint32_t(key - Qt::Key_F1);
    const auto it =
        std::find_if(std::begin(named), std::end(named), [key](const Row &row) { return row.key == key; });
    if (it == std::end(named))
        return std::nullopt;
    return it->keysym;
}

std::optional<Qt::Key> X11KeysymTable::qtKey(uint32_t keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return static_cast<Qt::Key>(Qt::Key_A + (keysym - 'a'));
    if (keysym >= 0x20 && keysym < 0x7b)
        return static_cast<Qt::Key>(keysym);
    if (keysym >= keysymF1 && keysym < keysymF1 + functionKeys)
        return static_cast<Qt::Key>(Qt::Key_F1 + (keysym - keysymF1));
    const auto it = std::find_if(std::begin(named), std::end(named),
                                 [keysym](const Row &row) { return row.keysym == keysym; });
    if (it == std::end(named))
        return std::nullopt;
    return it->key;
}

} // namespace quillo
