# VELDOR_RELEASE_DATE: the date (YYYY-MM-DD) of this version's entry in
# CHANGELOG.md, which the manual pages and the Debian changelog show. A
# version without its "## [VERSION] - DATE" heading stops the configuration,
# so that no release goes out without its changelog entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md veldor_release_heading
  REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(NOT veldor_release_heading)
  message(FATAL_ERROR
    "CHANGELOG.md has no heading \"## [${PROJECT_VERSION}] - YYYY-MM-DD\" for the version "
    "in project(): add the release's entry.")
endif()
string(REGEX REPLACE "^.* - " "" VELDOR_RELEASE_DATE "${veldor_release_heading}")
