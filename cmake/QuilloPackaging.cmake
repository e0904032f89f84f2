# SPDX-FileCopyrightText: Quillo contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop's metadata (desktop entry, AppStream, icons, manual page) and the Debian package (make deb).
include(GNUInstallDirs)

set(QUILLO_APP_ID app.quillo.Quillo)
# The project has no public address of its own yet: without one the package and the AppStream metadata name
# no home page and no screenshot (AppStream takes screenshots only from the web), rather than a made-up one.
set(QUILLO_HOMEPAGE "" CACHE STRING "The project's home page, also where docs/screenshots/ is published")
set(QUILLO_METAINFO_HOMEPAGE "")
set(QUILLO_METAINFO_SCREENSHOTS "")
set(QUILLO_COPYRIGHT_SOURCE "")
if(QUILLO_HOMEPAGE)
    set(QUILLO_COPYRIGHT_SOURCE "Source: ${QUILLO_HOMEPAGE}\n")
    set(QUILLO_METAINFO_HOMEPAGE "  <url type=\"homepage\">${QUILLO_HOMEPAGE}</url>\n")
    string(CONCAT QUILLO_METAINFO_SCREENSHOTS "  <screenshots>\n    <screenshot type=\"default\">\n"
        "      <caption>The editor with an arrow and a box over a capture</caption>\n"
        "      <image>${QUILLO_HOMEPAGE}/docs/screenshots/editor.png</image>\n    </screenshot>\n  </screenshots>\n")
endif()
set(QUILLO_MAINTAINER "Quillo contributors <maintainers@quillo.invalid>" CACHE STRING "The package's maintainer")
# The release is dated by the commit it is built from, so that two builds of one commit are the same package.
execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE commitTime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE gitResult)
if(gitResult EQUAL 0 AND NOT commitTime STREQUAL "" AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${commitTime})
endif()
string(TIMESTAMP QUILLO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QUILLO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(metadataDir ${PROJECT_BINARY_DIR}/metadata)
configure_file(${PROJECT_SOURCE_DIR}/resources/${QUILLO_APP_ID}.metainfo.xml.in
    ${metadataDir}/${QUILLO_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/packaging/copyright ${metadataDir}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/packaging/changelog.in ${metadataDir}/changelog @ONLY)

# Debian wants the manual page and the changelog compressed, without a time stamp in the gzip header.
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(QUILLO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(metadataOutputs ${metadataDir}/quillo.1.gz ${metadataDir}/changelog.gz)
add_custom_command(OUTPUT ${metadataDir}/quillo.1.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/resources/quillo.1 > ${metadataDir}/quillo.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/quillo.1 VERBATIM)
add_custom_command(OUTPUT ${metadataDir}/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${metadataDir}/changelog > ${metadataDir}/changelog.gz
    DEPENDS ${metadataDir}/changelog VERBATIM)
foreach(size ${QUILLO_ICON_SIZES})
    set(icon ${metadataDir}/icons/${size}x${size}/quillo.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${metadataDir}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${PROJECT_SOURCE_DIR}/resources/quillo.svg -o ${icon}
        DEPENDS ${PROJECT_SOURCE_DIR}/resources/quillo.svg VERBATIM)
    list(APPEND metadataOutputs ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(quillo_metadata ALL DEPENDS ${metadataOutputs})

install(FILES ${PROJECT_SOURCE_DIR}/resources/${QUILLO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metadataDir}/${QUILLO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/quillo.svg ${PROJECT_SOURCE_DIR}/resources/quillo-symbolic.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${metadataDir}/quillo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${metadataDir}/copyright ${metadataDir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quillo)

# make deb: cpack in the build folder. Runtime dependencies come from the binaries (dpkg-shlibdeps); the
# data and services the program finds at run time are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VENDOR "Quillo contributors")
set(CPACK_PACKAGE_CONTACT "${QUILLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screenshots and screen recordings from the system tray")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME quillo_${PROJECT_VERSION}_amd64)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(QUILLO_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLO_HOMEPAGE}")
endif()
# CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillo lives in the system tray and captures an area, a window or a whole
screen with one shortcut. Captures can be saved, copied, kept in a
searchable history, uploaded, or annotated in an editor. It records the
screen to MP4 or GIF, reads and translates text on the device, and hides
secrets such as tokens and keys automatically.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins, so the binaries do not name them: Qt's X11 platform and the image formats it reads.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins")
# Text recognition, face search, the keyring, translation, the sounds and Wayland sessions find these at run
# time and do without them. Each translation pair comes with the recognition data of both its languages, so
# that Translate reads the text it translates (accents included). xdg-utils hands files and links to the
# desktop's programs (Open Last Capture, Open With); without it Quillo says that nothing opened them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-eng, tesseract-ocr-spa, opencv-data, gnome-keyring, \
apertium-eng-spa, sound-theme-freedesktop, qt6-wayland, xdg-desktop-portal, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr-all")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Packed again, dated by the commit and without CPack's ldconfig calls (see the script).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuilloDebRepack.cmake)
set(CPACK_QUILLO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QUILLO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
