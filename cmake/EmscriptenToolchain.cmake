# Cross-compiles to WebAssembly with the Emscripten of the system (Debian's
# package): its own toolchain file, found beside em++, plus what its link
# needs, so that a plain `cmake --preset web` and `cmake --build` work without
# emcmake or a prepared environment.
find_program(VELDOR_EMXX em++ REQUIRED)
file(REAL_PATH ${VELDOR_EMXX} veldor_emxx_real)
get_filename_component(veldor_emscripten_root ${veldor_emxx_real} DIRECTORY)
include(${veldor_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# The link runs Emscripten's JavaScript optimiser, which needs acorn: Debian
# installs it (node-acorn) into its own Node module folder, which Node does
# not search unless told.
get_filename_component(veldor_prefix ${VELDOR_EMXX} DIRECTORY)
get_filename_component(veldor_prefix ${veldor_prefix} DIRECTORY)
set(VELDOR_NODE_MODULES ${veldor_prefix}/share/nodejs CACHE PATH
  "The Node module folder that holds acorn, for Emscripten's optimiser")
if(NOT EXISTS ${VELDOR_NODE_MODULES}/acorn)
  message(FATAL_ERROR "acorn is not in ${VELDOR_NODE_MODULES}: install node-acorn "
                      "or set VELDOR_NODE_MODULES")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VELDOR_NODE_MODULES})

# C++ exceptions are WebAssembly's own (without them the first throw
# aborts). A mismatch of signatures between objects is an error, not the
# warning it is by default, since the function it concerns traps when called.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -Wl,--fatal-warnings -sALLOW_MEMORY_GROWTH=1")
