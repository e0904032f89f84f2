// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The release feed from the network: a newer release only with an http or https page.
#include "FuzzSupport.h"

#include "shell/ReleaseFeedChecker.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVersionNumber current(1, 2, 3);
    const auto answer = ReleaseFeedChecker::newerRelease(fuzzing::bytes(data, size), current);
    if (answer && *answer) {
        const ReleaseFeedChecker::Release &release = **answer;
        fuzzing::check(release.version > current, "an older release offered", release.version.toString());
        const QString scheme = release.page.scheme();
        fuzzing::check(scheme == u"https" || scheme == u"http", "a release page that is not a web page",
                       release.page.toString());
    }
    return 0;
}
