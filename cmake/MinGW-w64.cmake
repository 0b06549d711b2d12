# Cross-compiles VELDOR for 64-bit Windows with MinGW-w64 (its POSIX thread
# model, which the C++ runtime's threads and locks need), and runs what the
# build and the tests start under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(veldor_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${veldor_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${veldor_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${veldor_mingw}-windres)
set(CMAKE_AR ${veldor_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${veldor_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${veldor_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program links the C and C++ runtimes and the thread library in, so
# it needs no DLL beyond those that come with Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs, and the programs the build runs, run under Wine through
# the launcher wine-run that the build writes into its folder
# (cmake/WineLauncher.cmake).
find_program(VELDOR_WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH
  DOC "Wine's 64-bit loader")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
