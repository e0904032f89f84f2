// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibraryImports.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace quillo {

namespace {

#if defined(__LP64__)
using Rela = Elf64_Rela;
constexpr auto symbolOf(decltype(Rela::r_info) info)
{
    return ELF64_R_SYM(info);
}
#else
using Rela = Elf32_Rela;
constexpr auto symbolOf(decltype(Rela::r_info) info)
{
    return ELF32_R_SYM(info);
}
#endif

struct Search
{
    const char *fileName;
    std::initializer_list<LibraryImports::Replacement> replacements;
    int replaced = 0;
    bool found = false;
};

// Addresses [first, last) of the part the loader makes read-only once relocated (its RELRO segment).
struct ReadOnlyAfterLoad
{
    uintptr_t first = 0;
    uintptr_t last = 0;
};

// The dynamic section's addresses: the loader relocates them in place on most systems, not on all.
ElfW(Addr) address(ElfW(Addr) value, ElfW(Addr) base)
{
    return value < base ? value + base : value;
}

struct Slot
{
    void **at;
    void *function;
};

// Writes every slot or none; the pages the loader made read-only are writable for the writes only (a table
// filled lazily stays writable for the loader).
bool writeAll(const std::vector<Slot> &slots, const ReadOnlyAfterLoad &readOnly)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    std::set<uintptr_t> locked;
    for (const Slot &slot : slots) {
        const auto at = uintptr_t(slot.at);
        if (at >= readOnly.first && at < readOnly.last)
            locked.insert(at & ~(page - 1));
    }
    std::vector<uintptr_t> opened;
    for (const uintptr_t start : locked) {
        if (mprotect(reinterpret_cast<void *>(start), page, PROT_READ | PROT_WRITE) != 0)
            break;
        opened.push_back(start);
    }
    const bool writable = opened.size() == locked.size();
    if (writable) {
        for (const Slot &slot : slots)
            __atomic_store_n(slot.at, slot.function, __ATOMIC_RELEASE);
    }
    for (const uintptr_t start : opened)
        mprotect(reinterpret_cast<void *>(start), page, PROT_READ);
    return writable;
}

void replaceIn(const dl_phdr_info &info, Search &search)
{
    const ElfW(Dyn) *dynamic = nullptr;
    ReadOnlyAfterLoad readOnly;
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info.dlpi_phdr[i];
        if (segment.p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + segment.p_vaddr);
        if (segment.p_type == PT_GNU_RELRO)
            readOnly = {info.dlpi_addr + segment.p_vaddr, info.dlpi_addr + segment.p_vaddr + segment.p_memsz};
    }
    if (!dynamic)
        return;
    const ElfW(Addr) base = info.dlpi_addr;
    const ElfW(Sym) *symbols = nullptr;
    const char *names = nullptr;
    // The calls' slots (DT_JMPREL) and the other relocations (DT_RELA), which hold addresses taken early.
    const Rela *tables[2] = {};
    size_t sizes[2] = {};
    bool rela = true;
    for (const ElfW(Dyn) *entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym) *>(address(entry->d_un.d_ptr, base));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char *>(address(entry->d_un.d_ptr, base));
            break;
        case DT_JMPREL:
            tables[0] = reinterpret_cast<const Rela *>(address(entry->d_un.d_ptr, base));
            break;
        case DT_PLTRELSZ:
            sizes[0] = entry->d_un.d_val;
            break;
        case DT_RELA:
            tables[1] = reinterpret_cast<const Rela *>(address(entry->d_un.d_ptr, base));
            break;
        case DT_RELASZ:
            sizes[1] = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            rela = entry->d_un.d_val == DT_RELA;
            break;
        }
    }
    // Systems whose calls' slots use the shorter entries (32-bit x86) keep the runtime's functions.
    if (!symbols || !names || !rela)
        return;
    std::vector<Slot> slots;
    for (int t = 0; t < 2; ++t) {
        for (size_t i = 0; tables[t] && i < sizes[t] / sizeof(Rela); ++i) {
            const Rela &relocation = tables[t][i];
            const auto index = symbolOf(relocation.r_info);
            if (index == 0)
                continue;
            const char *name = names + symbols[index].st_name;
            for (const LibraryImports::Replacement &replacement : search.replacements) {
                if (std::strcmp(name, replacement.symbol) == 0)
                    slots.push_back(
                        {reinterpret_cast<void **>(base + relocation.r_offset), replacement.function});
            }
        }
    }
    if (writeAll(slots, readOnly))
        search.replaced = int(slots.size());
}

} // namespace

int LibraryImports::replace(const char *fileName, std::initializer_list<Replacement> replacements)
{
    Search search{fileName, replacements};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto &search = *static_cast<Search *>(data);
            if (search.found || !info->dlpi_name || !std::strstr(info->dlpi_name, search.fileName))
                return 0;
            search.found = true;
            replaceIn(*info, search);
            return 1;
        },
        &search);
    return search.replaced;
}

} // namespace quillo
