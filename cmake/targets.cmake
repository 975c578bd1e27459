# zr_precompile(NAME HEADERS...): a precompiled header that other targets reuse. nlohmann's whole json.hpp is not in it:
# headers take json_fwd.hpp, and only the sources that look inside a value include it.
function(zr_precompile name)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/empty.cpp CONTENT "")
  add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/generated/empty.cpp)
  target_link_libraries(${name} PUBLIC zr_fmt tl::expected nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <ranges> <set> <span> <stop_token> <string> <string_view> <thread> <unordered_map> <unordered_set>
    <variant> <vector> <fmt/format.h> <nlohmann/json_fwd.hpp> <tl/expected.hpp> ${ARGN})
endfunction()
zr_precompile(zr_headers)

# zr_configure(TARGET PRECOMPILED): what all of our own code is compiled with.
function(zr_configure target precompiled)
  target_compile_options(${target} PRIVATE ${ZR_WARNINGS})
  target_precompile_headers(${target} REUSE_FROM ${precompiled})
endfunction()

# zr_expose(TARGET FOLDERS...): the headers of these folders of src/, each under its own path, to the target and to
# the targets that link it, and to no other. There is no include root that serves every layer, so an include from a
# layer that a target does not build on fails to compile.
function(zr_expose target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# zr_layer(NAME [EXCLUDE regex] [PRECOMPILED target] [FOLDERS folders...]): a library of every source in FOLDERS below
# the current folder, or in all of it, whose headers its dependents reach as `NAME/...`.
function(zr_layer name)
  cmake_parse_arguments(arg "" "EXCLUDE;PRECOMPILED" "FOLDERS" ${ARGN})
  if(arg_FOLDERS)
    list(TRANSFORM arg_FOLDERS APPEND /*.cpp OUTPUT_VARIABLE patterns)
  else()
    set(patterns *.cpp)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
  list(TRANSFORM patterns REPLACE "cpp$" "h" OUTPUT_VARIABLE header_patterns)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${header_patterns})
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX ${arg_EXCLUDE})
    list(FILTER headers EXCLUDE REGEX ${arg_EXCLUDE})
  endif()
  list(TRANSFORM headers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(NOT arg_PRECOMPILED)
    set(arg_PRECOMPILED zr_headers)
  endif()
  add_library(${name} STATIC ${sources} ${PROJECT_BINARY_DIR}/generated/empty.cpp)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_FOLDERS)
    list(TRANSFORM arg_FOLDERS PREPEND ${folder}/ OUTPUT_VARIABLE exposed)
    zr_expose(${name} ${exposed})
  else()
    zr_expose(${name} ${folder})
  endif()
  zr_configure(${name} ${arg_PRECOMPILED})
  set_target_properties(${name} PROPERTIES ZR_HEADERS "${headers}")
  # Deferred to the end of the folder, once the layer's libraries are known; its name is put in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zr_alone [[${name}]])")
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
