# veldor_json_headers: the headers of nlohmann-json (header-only), from a folder of
# the build tree that holds only nlohmann/. The library's own target would add
# the folder it is installed in, the system's include folder, whose C library
# headers a cross compiler must not see; so only its place is taken from it.
find_package(nlohmann_json 3.10 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
get_target_property(veldor_json_installed nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_path(VELDOR_JSON_INCLUDE_DIR nlohmann/json.hpp HINTS ${veldor_json_installed}
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(veldor_json_root ${PROJECT_BINARY_DIR}/include/json)
file(MAKE_DIRECTORY ${veldor_json_root})
file(CREATE_LINK ${VELDOR_JSON_INCLUDE_DIR}/nlohmann ${veldor_json_root}/nlohmann SYMBOLIC)
add_library(veldor_json_headers INTERFACE)
target_include_directories(veldor_json_headers SYSTEM INTERFACE ${veldor_json_root})
