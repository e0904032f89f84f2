// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace quillo::test {

// The tests read our own windows' text and were written against a few font families: every test program
// (TestMain), the test sessions and whatever they start draw with the fontconfig file that offers only
// those, whatever else the machine has installed.
inline QString testFontConfig()
{
    return QStringLiteral(QUILLO_TEST_FONTCONFIG);
}

// Another program's windows (xmessage, xterm) are drawn in the machine's own fonts on purpose: the product
// must read what a user's desktop really shows, in whichever fonts it has.
inline QProcessEnvironment withMachineFonts(QProcessEnvironment environment)
{
    environment.remove(QStringLiteral("FONTCONFIG_FILE"));
    return environment;
}

} // namespace quillo::test
