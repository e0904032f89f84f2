// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModuleLibrary.h"

#include <cerrno>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace quillo {

namespace {

using Names = std::set<std::string>;

std::mutex &loadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// By module file name: the libraries (the module's own file among them) that loading it mapped first.
std::map<std::string, Names> &broughtIn()
{
    static auto *modules = new std::map<std::string, Names>;
    return *modules;
}

Names mappedLibraries()
{
    Names names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<Names *>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

struct PageOut
{
    const Names *libraries;
    bool given = true;
};

// Every loaded segment. A page-out never changes what is read: pages still as in the file are dropped and
// read from it again, and pages the process wrote (data, relocated tables) go to swap or stay.
int pageOutLibrary(dl_phdr_info *info, size_t, void *data)
{
    auto &request = *static_cast<PageOut *>(data);
    if (!info->dlpi_name || !request.libraries->contains(info->dlpi_name))
        return 0;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || segment.p_memsz == 0)
            continue;
        const quintptr start = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const quintptr end = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
#ifdef MADV_PAGEOUT
        // EINVAL: a system without page-outs (before Linux 5.4).
        if (madvise(reinterpret_cast<void *>(start), end - start, MADV_PAGEOUT) != 0 && errno == EINVAL)
            request.given = false;
#else
        request.given = false;
#endif
    }
    return 0;
}

} // namespace

void *ModuleLibrary::resolve(const char *fileName, const char *symbol, QString *error)
{
    // dlopen from this code, linked into the program, searches the program's own run path. A plain name
    // (no slash) is never looked for in the current folder. The handle is never closed.
    void *library = nullptr;
    {
        std::lock_guard lock(loadMutex());
        auto &modules = broughtIn();
        const bool first = !modules.contains(fileName);
        const Names before = first ? mappedLibraries() : Names();
        library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
        if (library && first) {
            Names brought;
            for (const std::string &name : mappedLibraries()) {
                if (!before.contains(name))
                    brought.insert(name);
            }
            modules.emplace(fileName, std::move(brought));
        }
    }
    if (!library) {
        if (error)
            *error = QStringLiteral("%1 could not be loaded: %2")
                         .arg(QString::fromUtf8(fileName), QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    void *address = dlsym(library, symbol);
    if (!address && error)
        *error =
            QStringLiteral("%1 has no entry %2").arg(QString::fromUtf8(fileName), QString::fromUtf8(symbol));
    return address;
}

bool ModuleLibrary::pageOut(const char *fileName)
{
    std::lock_guard lock(loadMutex());
    const auto found = broughtIn().find(fileName);
    if (found == broughtIn().end())
        return false;
    PageOut request{&found->second};
    dl_iterate_phdr(&pageOutLibrary, &request);
    return request.given;
}

} // namespace quillo
