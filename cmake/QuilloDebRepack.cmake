# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack after it wrote the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack dates the package's files
# and its ar members by the time of packing, so the package is packed again with dpkg-deb from its own
# contents: every file dated by the commit (SOURCE_DATE_EPOCH), entries sorted and owned by root. That also
# drops the postinst/postrm that CPack writes to run ldconfig for anything under /usr/lib: our modules there
# are private, loaded by path, never looked up through ld.so's cache.
find_program(DPKG_DEB dpkg-deb REQUIRED)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CPACK_QUILLO_SOURCE_DIR}
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE gitResult)
    if(NOT gitResult EQUAL 0 OR epoch STREQUAL "")
        set(epoch "${CPACK_QUILLO_SOURCE_DATE_EPOCH}")
    endif()
    if(epoch STREQUAL "")
        string(TIMESTAMP epoch "%s" UTC)
    endif()
endif()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.contents)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    foreach(script postinst postrm)
        set(scriptPath ${tree}/DEBIAN/${script})
        if(EXISTS ${scriptPath})
            file(READ ${scriptPath} text)
            if(text MATCHES "ldconfig")
                file(REMOVE ${scriptPath})
            endif()
        endif()
    endforeach()
    execute_process(COMMAND find ${tree} -exec touch --no-dereference --date=@${epoch} {} +
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
        ${DPKG_DEB} --root-owner-group -Zxz --build ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
