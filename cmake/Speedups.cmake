# Build speed: a fast linker, ccache when installed, shared precompiled
# headers and unity batches.  Nearly all compile time is spent parsing the
# standard library, kit's headers and GoogleTest again in every file, and
# instantiating the same templates again: one precompiled header per kind of
# target removes the first, unity batches (every target, libraries included)
# cut the rest.
#
# vantrel_speedups(target [TEST]) applies them to one target; the target
# helpers in Glob.cmake call it.  Each part can be turned off for a check
# that every file still includes what it uses:
#   -DVANTREL_PCH=OFF -DVANTREL_UNITY=OFF -DVANTREL_LINKER=default

option(VANTREL_PCH "Share precompiled headers between targets" ON)
option(VANTREL_UNITY "Compile every target in unity batches" ON)
set(VANTREL_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
set(VANTREL_LINKER auto CACHE STRING "Linker: auto (mold, else lld, else default), mold, lld or default")
option(VANTREL_CCACHE "Compile through ccache when it is installed" ON)
include(${CMAKE_CURRENT_LIST_DIR}/Unity.cmake)

# ccache only helps repeated builds; a cold cache costs a few percent, so a
# clean build is timed with CCACHE_DISABLE=1.  Precompiled headers are only
# cached with this sloppiness, set here so it does not depend on a user's
# ccache.conf.
#
# A fresh clone anywhere hits what another checkout compiled: paths below the
# source root are made relative (CCACHE_BASEDIR; the build folder must lie
# inside the root, as build/test does), the folder a file is compiled in is
# not hashed, and code that uses a precompiled header hashes the checksum
# written beside it (PCH_EXTSUM) rather than the header's bytes, which hold
# the checkout's absolute paths.  Two kinds of argument carry the checkout's
# path where ccache leaves it absolute, and are kept out of the hash: the
# prefix map below (it maps each clone's own root to the same name) and the
# -Xclang pairs, which only CMake's precompiled headers use here (the
# generated header, whose text is hashed as an included file, and the
# precompiled header, hashed through its sum).  A flag that changes the code
# must not be given through -Xclang.  A unity batch names its files from the
# root (cmake/Unity.cmake), so its text, like every other file's, is the same
# in each clone and ccache's direct lookup serves it.  The rest of what would make a
# clone differ is kept out of the compiled files.
if(VANTREL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(VANTREL_CCACHE_PROGRAM ccache)
  if(VANTREL_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
      "CCACHE_IGNOREOPTIONS=-ffile-prefix-map=* -Xclang"
      ${VANTREL_CCACHE_PROGRAM})
  endif()
endif()

# Paths in the compiled code (__FILE__ and the debug information) are relative
# to the source root, so two clones compile the same bytes: a file that needs
# the tree's location is given it by a definition of its own.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Linking the sanitized test programs with the default linker takes seconds
# each; mold and lld take a fraction of that.
if(NOT VANTREL_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  if(VANTREL_LINKER STREQUAL "auto")
    set(vantrel_linkers mold lld)
  else()
    set(vantrel_linkers ${VANTREL_LINKER})
  endif()
  foreach(ld ${vantrel_linkers})
    check_linker_flag(CXX -fuse-ld=${ld} VANTREL_HAS_LD_${ld})
    if(VANTREL_HAS_LD_${ld})
      add_link_options(-fuse-ld=${ld})
      message(STATUS "Linker: ${ld}")
      break()
    endif()
  endforeach()
endif()

# Headers parsed by most files.  Kept to the standard library, GoogleTest and
# kit's Value: a change to any of them rebuilds nearly everything anyway,
# while a project header that changes often would make every edit a full
# rebuild.
set(VANTREL_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <limits> <map>
  <memory> <mutex> <optional> <set> <string> <string_view> <thread> <tuple>
  <unordered_map> <utility> <variant> <vector>
  <kit/foundation/Value.h>)
set(VANTREL_TEST_PCH_HEADERS ${VANTREL_PCH_HEADERS}
  <sstream> <gtest/gtest.h> <gmock/gmock.h>)

# The headers are compiled once, in two small targets, and every other target
# reuses them (same compile flags, so GCC accepts the file).  A target whose
# flags differ falls back to parsing the headers, which -Winvalid-pch reports.
if(VANTREL_PCH)
  # pango's flags bring -pthread (so _REENTRANT) into some targets; GCC only
  # accepts a precompiled header built with the same macros, so all get it.
  add_compile_options(-pthread)
  # clang stamps a precompiled header with its sources' times, which differ
  # in every clone; without the stamp a header built from the same text is
  # the same file.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
  add_library(vantrel_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Pch.cpp)
  # The project's header is named from the include path, not by its absolute
  # path, so the generated header reads the same in every clone.
  target_include_directories(vantrel_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_precompile_headers(vantrel_pch PRIVATE ${VANTREL_PCH_HEADERS})
  if(VANTREL_TESTS)
    find_package(GTest REQUIRED)
    add_library(vantrel_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Pch.cpp)
    target_include_directories(vantrel_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vantrel_test_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(vantrel_test_pch PRIVATE ${VANTREL_TEST_PCH_HEADERS})
  endif()
  # The checksums ccache hashes in place of the headers (cmake/PchSum.cmake,
  # which asks clang what a header holds), made before anything that uses a
  # header is compiled.  The headers themselves are compiled without the
  # cache: one names its files by the checkout's absolute paths, so another
  # clone given it would read its own files as different ones.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(sums)
    foreach(pch vantrel_pch vantrel_test_pch)
      if(NOT TARGET ${pch})
        continue()
      endif()
      set_property(TARGET ${pch} PROPERTY CXX_COMPILER_LAUNCHER "")
      set(file ${PROJECT_BINARY_DIR}/CMakeFiles/${pch}.dir/cmake_pch.hxx.pch)
      add_custom_command(OUTPUT ${file}.sum
        COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DPCH=${file} -DROOT=${PROJECT_SOURCE_DIR}
                -P ${PROJECT_SOURCE_DIR}/cmake/PchSum.cmake
        DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/PchSum.cmake)
      list(APPEND sums ${file}.sum)
    endforeach()
    add_custom_target(vantrel_pch_sums DEPENDS ${sums})
  endif()
endif()

function(vantrel_speedups target)
  cmake_parse_arguments(S "TEST" "" "" ${ARGN})
  # Everything defined under tests/ is built with GoogleTest.
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
    set(S_TEST ON)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  if(VANTREL_PCH)
    if(TARGET vantrel_pch_sums)
      add_dependencies(${target} vantrel_pch_sums)
    endif()
    if(S_TEST AND TARGET vantrel_test_pch)
      target_precompile_headers(${target} REUSE_FROM vantrel_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM vantrel_pch)
    endif()
  endif()
  # A batch puts several files in one translation unit, so names local to a
  # file must be unique in its folder: a file whose local names cannot be is
  # kept out of the batches with vantrel_own_unit().
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(VANTREL_UNITY AND count GREATER 1)
    set_property(GLOBAL APPEND PROPERTY VANTREL_UNITY_TARGETS ${target})
    # The batches are written once the whole tree is read: a target's
    # folder names the files kept out after making it, and others add
    # sources later.
    get_property(deferred GLOBAL PROPERTY VANTREL_UNITY_DEFERRED)
    if(NOT deferred)
      set_property(GLOBAL PROPERTY VANTREL_UNITY_DEFERRED ON)
      cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vantrel_unity_batches)
    endif()
  endif()
endfunction()
