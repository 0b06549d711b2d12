# wine-run in the build folder: runs a Windows program of the build under
# Wine, with a prefix of its own in the build folder (scripts/wine.sh). The
# build and CTest start the test programs through it, and the tests of the
# real programs start veldor.exe and veldor-tool.exe through it.
if(NOT VELDOR_WINE64)
  message(FATAL_ERROR "wine64 not found: the Windows build runs its tests under Wine (scripts/setup.sh --test installs it)")
endif()
get_filename_component(veldor_wine_dir ${VELDOR_WINE64} DIRECTORY)
set(VELDOR_WINE_LAUNCHER ${PROJECT_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${VELDOR_WINE_LAUNCHER} @ONLY CONTENT [[
#!/bin/sh
exec '@PROJECT_SOURCE_DIR@/scripts/wine.sh' '@veldor_wine_dir@' '@PROJECT_BINARY_DIR@/wine-prefix' run "$@"
]])
file(CHMOD ${VELDOR_WINE_LAUNCHER} PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
