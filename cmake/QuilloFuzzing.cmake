# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Every library of a fuzzing build carries libFuzzer's coverage and both sanitizers, so a fault in the code
# under test is found where it happens, not only where a fuzz target looks. Undefined behaviour aborts
# (libFuzzer keeps the input) instead of printing and going on.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLO_BUILD_FUZZ needs clang (libFuzzer): configure with CXX=clang++ CC=clang")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# The sanitizers' reports need only file and line: full debug info made each object about twice the size and
# the build (several hundred instrumented objects, two dozen programs each linking most of them) too slow to
# finish on a shared machine. lld links those programs in a fraction of ld's time.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
find_program(QUILLO_LLD ld.lld)
if(QUILLO_LLD)
    add_link_options(-fuse-ld=lld)
endif()
# A library's moc waits only for its own sources, not for every library it links to be built first, so the
# few jobs the build may use stay busy.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
