# How every target of the project is built: its warnings and sanitizers, its
# link in the release build, and the layer libraries with include rights that
# run downward only.

if(VELDOR_RELEASE_LINK)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT veldor_ipo_supported OUTPUT veldor_ipo_output LANGUAGES CXX)
  if(NOT veldor_ipo_supported)
    message(FATAL_ERROR "VELDOR_RELEASE_LINK needs link-time optimisation: ${veldor_ipo_output}")
  endif()
endif()

# Warnings, and the instrumentation of the sanitizer and fuzz builds, for one
# target. The fuzz build instruments the libraries for coverage without
# linking libFuzzer's main, so `veldor` itself still links.
function(veldor_build_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wimplicit-fallthrough)
  # GCC 12 at -O3 warns of overlapping copies inside std::string's operator+
  # where there are none (fixed in GCC 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(VELDOR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(VELDOR_SANITIZE OR VELDOR_BUILD_FUZZER)
    target_compile_options(${target} PRIVATE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(VELDOR_BUILD_FUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage_ignorelist.txt)
  endif()
  # Link-time optimisation in the release build, for the libraries and every
  # program linked with them (a Clang link must know that they are bitcode).
  if(VELDOR_RELEASE_LINK)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
  if(VELDOR_FUZZ_COVERAGE)
    target_compile_options(${target} PRIVATE -fprofile-instr-generate -fcoverage-mapping)
    target_link_options(${target} PRIVATE -fprofile-instr-generate -fcoverage-mapping)
  endif()
endfunction()

# A shipped program: in the release build it is linked statically, with no
# dynamic linker at all. A short run is mostly start-up, and loading even
# glibc alone (its mapping, some nine hundred relocations, the symbols bound
# on first call) costs about as much as compiling the largest script. The
# programs use no name service, iconv or dlopen, which a static glibc cannot
# serve; the price is that they take glibc's fixes only when rebuilt.
function(veldor_program program)
  veldor_build_options(${program})
  # The programs stand at the top of the build tree, where the README and the
  # benchmark find them.
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(VELDOR_RELEASE_LINK)
    target_link_options(${program} PRIVATE -static)
  endif()
  # In WebAssembly, a Node program (program.js beside program.wasm) on the
  # host's real files, standard streams and exit status, as the native one.
  # Compiled at once rather than in the background, so that no fetch of the
  # module is tried.
  if(EMSCRIPTEN)
    target_link_options(${program} PRIVATE
      -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
  endif()
endfunction()

# JSON is for the editor server and the command line alone. Every layer puts
# a header of this name first on the include path of each target that links
# it, which refuses to compile, so that any other target that includes
# nlohmann-json fails to build; veldor_json lets a target speak it.
set(veldor_json_refused ${PROJECT_BINARY_DIR}/include/json_refused)
file(WRITE ${veldor_json_refused}/nlohmann/json.hpp
  "#error \"nlohmann/json.hpp is not for this layer: only tool/lsp and tool/cli speak JSON\"\n")

# A target that includes nlohmann-json: it links it and, alone, sees it.
function(veldor_json target visibility)
  target_link_libraries(${target} ${visibility} veldor_json_headers)
  set_property(TARGET ${target} PROPERTY VELDOR_JSON ON)
endfunction()

# A layer: the static library veldor_<name> built from the sources given,
# which links the layers named after LAYERS_BELOW. Its folder is the one of
# the calling CMakeLists.txt, included as FOLDER (the name by default): the
# layer tool_script is the folder tool/script.
#
# Headers are included by their folder, as "source/scanner.h" or
# "tool/script/check.h". Each layer gets an include root of its own in the
# build tree that holds only its folder, so a target sees its own layer and
# the ones it links, and an include that runs upward does not compile.
function(veldor_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FOLDER" "SOURCES;LAYERS_BELOW")
  if(NOT layer_FOLDER)
    set(layer_FOLDER ${name})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${layer_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer_FOLDER} SYMBOLIC)

  if(layer_SOURCES)
    add_library(veldor_${name} STATIC ${layer_SOURCES})
    veldor_build_options(veldor_${name})
    set(scope PUBLIC)
  else()
    add_library(veldor_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  # The refusal of JSON is evaluated on the target that compiles.
  target_include_directories(veldor_${name} ${scope} ${root}
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VELDOR_JSON>>>:${veldor_json_refused}>")
  foreach(below IN LISTS layer_LAYERS_BELOW)
    target_link_libraries(veldor_${name} ${scope} veldor_${below})
  endforeach()
endfunction()
