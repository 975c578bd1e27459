set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_C_FLAGS_DEBUG "-g1")
set(CMAKE_CXX_FLAGS_DEBUG "-g1 -D_GLIBCXX_ASSERTIONS")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# No fused multiply-add, so that totals are the same on every machine.
add_compile_options(-ffp-contract=off)
set(ZR_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 raises these inside the standard library's own optimised code.
  list(APPEND ZR_WARNINGS
       -Wno-maybe-uninitialized -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-free-nonheap-object)
endif()

if(WIN32)
  add_compile_options(-Wa,-mbig-obj)
  # GCC 12's own semaphore loses wake-ups on Windows, and the end of a std::stop_callback then waits for ever.
  add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)
else()
  # Qt asks for it, and a precompiled header serves only code that is compiled alike.
  add_compile_options(-fPIC)
  # A layer's archive names its objects instead of holding copies, so that a change to one source does not rewrite
  # the gigabyte of a debug build's archive.
  foreach(language C CXX)
    set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcS --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qS --thin <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
  find_program(ZR_MOLD mold)
  if(ZR_MOLD)
    add_link_options(-fuse-ld=mold)
    # It reads the members' own symbol tables, so the archives need no index: making one took seconds.
    set(CMAKE_C_ARCHIVE_FINISH "")
    set(CMAKE_CXX_ARCHIVE_FINISH "")
  else()
    set(CMAKE_C_ARCHIVE_FINISH "<CMAKE_RANLIB> <TARGET>")
    set(CMAKE_CXX_ARCHIVE_FINISH "<CMAKE_RANLIB> <TARGET>")
  endif()
endif()

set(ZR_SANITIZE "" CACHE STRING "Sanitizers to build with")
if(ZR_SANITIZE)
  add_compile_options(-fsanitize=${ZR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZR_SANITIZE})
endif()

# Only clang has libFuzzer. The libraries are instrumented too, or the fuzzers could not see where an input leads.
option(ZR_FUZZ "Build the fuzzers of tests/fuzz" OFF)
if(ZR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZR_FUZZ needs clang: use the fuzz preset")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link -O1)
endif()

find_program(ZR_CCACHE ccache)
if(ZR_CCACHE)
  # With these, every checkout shares one cache, precompiled headers included.
  set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1 CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZR_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
