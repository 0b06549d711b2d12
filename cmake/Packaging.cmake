# The packages: `cpack` in a build directory makes a Debian package and a
# tarball of what is installed (cmake/Install.cmake, docs/, editors/), at
# /usr in the package and at the top of the tarball. scripts/package.sh
# builds both and checks the Debian package with lintian. The version is the
# one of project(); the VS Code extension is packaged on its own, as a .vsix.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The VELDOR maintainers")
set(CPACK_PACKAGE_CONTACT ${VELDOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
  "VELDOR turns an adventure script (a lesson, a challenge or a guided flight\n"
  "for a flight simulator) in one pass into an AdventureFile of little-endian\n"
  "binary records that the simulator loads and executes. It runs standalone,\n"
  "echoing the script and reporting the first error, or for an editor\n"
  "front-end, leaving its result in a file.\n"
  "\n"
  "The package holds the compiler, its manual pages, the language reference,\n"
  "and syntax highlighting for Vim and, as a TextMate grammar, for other\n"
  "editors.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Release binaries carry no symbols.
set(CPACK_STRIP_FILES ON)

# For Windows, a ZIP: veldor-VERSION-win64.zip, one folder of that name.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB TGZ)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies computed from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# lintian finds no error or warning once told why the programs are linked
# statically (cmake/lintian-overrides). The infos it shows, and why they stay:
# - binary-has-unneeded-section: CPack's strip keeps the .comment section.

include(CPack)
