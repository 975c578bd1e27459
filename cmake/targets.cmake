# zr_precompile(NAME HEADERS...): a precompiled header that other targets reuse.
function(zr_precompile name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/empty.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/generated/empty.cpp)
  target_link_libraries(${name} PUBLIC fmt::fmt tl::expected nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <ranges> <set> <span> <stop_token> <string> <string_view> <thread> <unordered_map> <unordered_set>
    <variant> <vector> <fmt/format.h> <nlohmann/json.hpp> <tl/expected.hpp> ${ARGN})
endfunction()
zr_precompile(zr_headers)

# zr_configure(TARGET PRECOMPILED): what all of our own code is compiled with.
function(zr_configure target precompiled)
  target_compile_options(${target} PRIVATE ${ZR_WARNINGS})
  target_precompile_headers(${target} REUSE_FROM ${precompiled})
endfunction()

# zr_layer(NAME [EXCLUDE regex] [PRECOMPILED target]): a library of every source below the current folder.
function(zr_layer name)
  cmake_parse_arguments(arg "" "EXCLUDE;PRECOMPILED" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX ${arg_EXCLUDE})
  endif()
  if(NOT arg_PRECOMPILED)
    set(arg_PRECOMPILED zr_headers)
  endif()
  add_library(${name} STATIC ${sources} ${PROJECT_BINARY_DIR}/generated/empty.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  zr_configure(${name} ${arg_PRECOMPILED})
endfunction()

# zr_embed(TARGET FUNCTION FOLDER PATTERNS...): defines `zr_base::EmbeddedFiles FUNCTION()`, which gives the files of
# FOLDER that match, sorted by name. FUNCTION is named with its namespace; the target declares it itself.
function(zr_embed target function folder)
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE patterns)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  string(MAKE_C_IDENTIFIER ${function} name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  add_custom_command(OUTPUT ${output} VERBATIM COMMENT "Embedding the files of ${function}"
    COMMAND ${ZR_NODE} ${PROJECT_SOURCE_DIR}/cmake/embed.mjs ${output} ${function} ${folder} ${files}
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed.mjs)
  target_sources(${target} PRIVATE ${output})
endfunction()
