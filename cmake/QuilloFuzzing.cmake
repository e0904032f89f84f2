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
