# Every folder's sources are picked up by globbing, so adding a file never
# means editing a CMakeLists.txt.
function(vantrel_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# vantrel_library(name DIRS d1 d2 ... PUBLIC_DEPS t1 t2 ... PRIVATE_DEPS ...)
# A static library of every .cpp below the folders; an interface library while
# a layer has no sources yet, so later layers can already name it.
function(vantrel_library name)
  cmake_parse_arguments(L "" "" "DIRS;PUBLIC_DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  vantrel_sources(srcs ${L_DIRS})
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_DEPS})
  endif()
  vantrel_speedups(${name})
endfunction()

# The environment of every test.  AddressSanitizer's defaults cost a test
# program more than its tests: a quarantine of 256 MB of freed blocks (each
# process faults in and scans that much), 30 frames kept per allocation, and
# memory handed back to the system and faulted in again.  A use after free is
# still found while the block is among the last 16 MB freed; a report shows
# the innermost 8 frames of where a block was allocated and freed (the frames
# of the error itself stay whole); leaks are still checked at exit.
set(VANTREL_TEST_ENV "TZ=CST-8;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:malloc_context_size=8:allocator_release_to_os_interval_ms=-1;UBSAN_OPTIONS=print_stacktrace=1")

# vantrel_tests(name DIRS ... DEPS ... [SHARDS n]): one GoogleTest program per
# test folder, registered with CTest as one test, or with SHARDS as n tests
# named name.0 ... that each run every n-th of its cases (GoogleTest's
# sharding), so CTest spreads a long program over the cores.  The CTest names
# are left in ${name}_ctest for the caller's properties.  VANTREL_TEST_EACH=ON
# registers each of its tests on its own, for running one by name.
function(vantrel_tests name)
  cmake_parse_arguments(T "" "SHARDS" "DIRS;DEPS" ${ARGN})
  vantrel_sources(srcs ${T_DIRS})
  if(NOT srcs)
    set(${name}_ctest "" PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  vantrel_speedups(${name} TEST)
  # Started afresh for every test and often, the programs skip what they
  # would spend on relocating a position-independent image of this size.
  target_link_options(${name} PRIVATE -no-pie)
  set(env "${VANTREL_TEST_ENV}")
  set(registered)
  if(VANTREL_TEST_EACH)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "${env}")
  elseif(NOT T_SHARDS OR T_SHARDS LESS 2)
    # A program run whole, in shuffled order (its main shuffles and prints
    # the seed): a process per test costs far more than the tests themselves
    # under the sanitizers, and a whole shuffled run shows any test leaning on
    # another's leftovers.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    set(registered ${name})
  else()
    # Each shard is a whole shuffled run of its share of the cases.
    math(EXPR last "${T_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.${shard} COMMAND ${name})
      set_tests_properties(${name}.${shard} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
      list(APPEND registered ${name}.${shard})
    endforeach()
  endif()
  set(${name}_ctest ${registered} PARENT_SCOPE)
endfunction()
