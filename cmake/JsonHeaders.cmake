# nlohmann-json, header-only, as the target veldor_json_headers. Its own CMake package
# puts the whole system include folder on the include path, where a cross
# compiler (MinGW-w64, Emscripten) would find the build machine's C library
# headers before its own. The build tree gets a folder that holds nothing but
# a link to the nlohmann/ headers, and the target includes that.
if(TARGET veldor_json_headers)
  return()
endif()

find_path(VELDOR_JSON_INCLUDE_DIR nlohmann/json.hpp
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder that holds nlohmann/json.hpp")
if(NOT VELDOR_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian: nlohmann-json3-dev; scripts/setup.sh installs it)")
endif()

set(veldor_json_root ${PROJECT_BINARY_DIR}/include/json)
file(MAKE_DIRECTORY ${veldor_json_root})
file(CREATE_LINK ${VELDOR_JSON_INCLUDE_DIR}/nlohmann ${veldor_json_root}/nlohmann SYMBOLIC)
add_library(veldor_json_headers INTERFACE)
target_include_directories(veldor_json_headers SYSTEM INTERFACE ${veldor_json_root})
