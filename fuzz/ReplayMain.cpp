// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz target without libFuzzer: every file named, or found under a named folder, is given to the target
// once, in name order; a broken promise aborts as it does under the fuzzer. make test replays each target
// over its seeds and kept findings this way, built by the ordinary compiler, so a change that breaks a
// target's build or one of its fixed faults fails there too.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The files of the arguments, in name order; false when an argument names nothing.
bool collectInputs(int argc, char **argv, QStringList &inputs)
{
    for (int i = 1; i < argc; ++i) {
        const QString name = QFile::decodeName(argv[i]);
        const QFileInfo info(name);
        if (info.isFile()) {
            inputs << name;
        } else if (info.isDir()) {
            QStringList found;
            QDirIterator files(name, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext())
                found << files.next();
            found.sort();
            inputs << found;
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Initialize may take Qt's own options out of the arguments; the inputs are read first.
    QStringList inputs;
    if (!collectInputs(argc, argv, inputs))
        return 2;
    LLVMFuzzerInitialize(&argc, &argv);
    for (const QString &input : std::as_const(inputs)) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(input));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "replaying %s\n", qUtf8Printable(input));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "nothing to replay\n");
        return 2;
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(inputs.size()));
    return 0;
}
