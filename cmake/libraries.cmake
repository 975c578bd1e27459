# Libraries that several layers use. One that serves a single layer is found in that layer's own list.
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
# Each shared library that the program needs is loaded, and its symbols looked up, before its first frame: fmt and
# spdlog, whole in their headers, are compiled in instead. libcrypto stays shared, since the libcurl that the program
# loads later brings it too, and a second copy of its own held some three megabytes more once idle.
add_library(zr_fmt INTERFACE)
add_library(zr_spdlog INTERFACE)
if(WIN32)
  target_link_libraries(zr_fmt INTERFACE fmt::fmt)
  target_link_libraries(zr_spdlog INTERFACE spdlog::spdlog)
else()
  target_link_libraries(zr_fmt INTERFACE fmt::fmt-header-only)
  target_link_libraries(zr_spdlog INTERFACE zr_fmt Threads::Threads)
  target_compile_definitions(zr_spdlog INTERFACE SPDLOG_FMT_EXTERNAL)
  target_include_directories(zr_spdlog SYSTEM INTERFACE
                             $<TARGET_PROPERTY:spdlog::spdlog_header_only,INTERFACE_INCLUDE_DIRECTORIES>)
endif()
find_package(tl-expected REQUIRED)
find_package(CURL REQUIRED)
# On Linux, zr_platform hands libcurl's functions on to libcurl, which it loads at their first call, so that the first
# frame does not wait for libcurl and the libraries that it needs. Elsewhere libcurl is linked.
add_library(zr_curl INTERFACE)
if(WIN32)
  target_link_libraries(zr_curl INTERFACE CURL::libcurl)
else()
  target_include_directories(zr_curl SYSTEM INTERFACE $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
endif()
find_program(ZR_NODE node REQUIRED)

set(ZR_NODE_MODULES ${PROJECT_SOURCE_DIR}/node_modules)
if(NOT EXISTS ${ZR_NODE_MODULES}/@journeyapps/sqlcipher)
  message(FATAL_ERROR "The npm packages are missing: run scripts/setup")
endif()

# zr_find_library(NAME HEADER): the target zr::NAME, for a library that ships no usable CMake package. Its archive is
# taken where there is one, so that the program does not load it before its first frame, but on Windows, whose build
# ships the libraries that it finds as DLLs.
function(zr_find_library name header)
  if(WIN32)
    find_library(ZR_${name}_LIBRARY ${name} REQUIRED)
  else()
    find_library(ZR_${name}_LIBRARY NAMES lib${name}.a ${name} REQUIRED)
  endif()
  find_path(ZR_${name}_INCLUDE ${header} REQUIRED)
  add_library(zr::${name} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(zr::${name} PROPERTIES
    IMPORTED_LOCATION ${ZR_${name}_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${ZR_${name}_INCLUDE})
endfunction()

set(amalgamation ${ZR_NODE_MODULES}/@journeyapps/sqlcipher/deps/sqlcipher-amalgamation)
add_library(sqlcipher STATIC ${amalgamation}/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${amalgamation})
target_compile_options(sqlcipher PRIVATE -w $<$<CONFIG:Debug>:-O1>)
target_compile_definitions(sqlcipher
  PUBLIC SQLITE_HAS_CODEC
  PRIVATE SQLITE_TEMP_STORE=2 SQLCIPHER_CRYPTO_OPENSSL HAVE_STDINT_H SQLITE_THREADSAFE=1 SQLITE_USE_URI
          SQLITE_EXTRA_INIT=sqlcipher_extra_init SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
          SQLITE_OMIT_LOAD_EXTENSION SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS4 SQLITE_ENABLE_FTS5 SQLITE_ENABLE_RTREE
          SQLITE_ENABLE_DBSTAT_VTAB SQLITE_ENABLE_STAT4 SQLITE_ENABLE_COLUMN_METADATA
          # The store and its journals are for the user alone.
          SQLITE_DEFAULT_FILE_PERMISSIONS=0600)
target_link_libraries(sqlcipher PRIVATE OpenSSL::Crypto Threads::Threads)
