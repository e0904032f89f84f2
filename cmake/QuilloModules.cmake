# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# A part of the program built as a library of its own under lib/quillo, loaded on first use through
# ModuleLibrary so that the libraries it links are mapped only then, not by every idle agent. Its one
# exported symbol is its entry; every other symbol is resolved when it is linked (sanitizer builds leave
# their runtime's symbols to the program).
#   quillo_add_module(NAME target SOURCES files... LIBS libraries... [USED_BY library])
function(quillo_add_module)
    cmake_parse_arguments(M "" "NAME;USED_BY" "SOURCES;LIBS" ${ARGN})
    add_library(${M_NAME} MODULE ${M_SOURCES})
    set_target_properties(${M_NAME} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${QUILLO_MODULE_OUTPUT_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        AUTOMOC OFF)
    target_include_directories(${M_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} PRIVATE ${M_LIBS})
    # The C library stays in its load list even when the module calls it only through the libraries it
    # wraps (--as-needed would drop it): a shared library without it is a packaging error. One linker
    # argument, as the compiler driver drops a -lc given on its own.
    target_link_options(${M_NAME} PRIVATE -Wl,--no-as-needed,-lc,--as-needed)
    if(NOT QUILLO_BUILD_FUZZ)
        target_link_options(${M_NAME} PRIVATE -Wl,--no-undefined)
    endif()
    if(M_USED_BY)
        add_dependencies(${M_USED_BY} ${M_NAME})
    endif()
    install(TARGETS ${M_NAME} LIBRARY DESTINATION ${QUILLO_MODULE_INSTALL_DIR})
endfunction()
