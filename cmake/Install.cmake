# What `cmake --install <build-dir> [--prefix DIR]` installs, in the GNU
# layout: the programs, and the package's documents with Debian's copyright
# file and Debian-format changelog. The manual pages and the language
# reference are installed by docs/, the editor files by editors/. The tree
# works from any prefix.
include(GNUInstallDirs)

# On Windows, one folder: the programs, the licence, the docs as HTML pages
# (docs/) and the example script.
if(WIN32)
  install(TARGETS veldor veldor-tool RUNTIME DESTINATION .)
  install(FILES LICENSE DESTINATION .)
  install(FILES examples/lesson.txt DESTINATION examples)
  return()
endif()

install(TARGETS veldor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET veldor-tool)
  install(TARGETS veldor-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The example under the name veldor looks for: `veldor lesson lesson` finds it.
install(FILES ${PROJECT_SOURCE_DIR}/examples/lesson.txt DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        RENAME lesson.TXT)

# The release link is static (cmake/VeldorTargets.cmake): lintian is told
# why, in the package's own overrides.
if(VELDOR_RELEASE_LINK)
  install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${PROJECT_NAME})
endif()

# Who answers for the package: its Maintainer field and changelog trailer.
set(VELDOR_MAINTAINER "The VELDOR maintainers <maintainers@users.noreply.c-seed-af9aa535.example>"
  CACHE STRING "Name and mail address of the package's maintainer")

# The copyright file holds the licence itself, which is why LICENSE is not
# installed on its own.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE veldor_license)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/copyright
  CONTENT "VELDOR, the adventure script compiler, is published under the MIT licence\n(Expat), as follows.\n\n${veldor_license}")
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian-format changelog, from CHANGELOG.md, compressed as Debian wants it.
find_program(VELDOR_GZIP gzip REQUIRED)
set(veldor_changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${veldor_changelog}.gz
  COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
          -DPACKAGE=${PROJECT_NAME} -DMAINTAINER=${VELDOR_MAINTAINER} -DOUTPUT=${veldor_changelog}
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMAND ${VELDOR_GZIP} -9 -n -f ${veldor_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  COMMENT "Writing the Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_target(debian-changelog ALL DEPENDS ${veldor_changelog}.gz)
install(FILES ${veldor_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
