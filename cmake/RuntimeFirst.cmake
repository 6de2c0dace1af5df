# The C and C++ runtimes lead each linked program's and module's list of
# libraries.  The loader looks each symbol up in the libraries in that order,
# and nearly every library asks for theirs: linked where they fall, each of
# those lookups passed the twenty libraries before them (an eighth of the
# loader's work at the demo's start).
#
# A library that defines a name the runtimes also define stays ahead of them,
# as a plain link has it: the script engine defines getenv, setenv, putenv,
# unsetenv and clearenv, which take a lock and hand on to the C library's copy
# found after themselves, and a program whose calls were bound to the
# engine's copy crashes at its first call if the C library comes first.
# Such libraries are found by what they define (scripts/runtime_order.py),
# so a new one keeps its place too.
#
# The order is worked out in every build and written to runtime-first.txt,
# which the test runtime.order reads; it is applied only without the
# sanitizers, whose runtime must come first.
set(VANTREL_RUNTIME_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/runtime_order.py)

# The shared libraries a target links, by their files: the targets it links
# walked through (a static library hands on its own), imported ones by their
# files, and names found where the linker would find them.  pkg-config's
# and other packages' targets are seen only in the folder that made them:
# theirs are read from that folder's variables, so each item is walked with
# the folder it was named in ("folder|item").
function(vantrel_linked_libraries target out)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(direct ${target} LINK_LIBRARIES)
  set(todo)
  foreach(item ${direct})
    list(APPEND todo "${source_dir}|${item}")
  endforeach()
  set(seen)
  set(files)
  while(todo)
    list(POP_FRONT todo entry)
    string(REGEX MATCH "^([^|]*)\\|(.*)$" entry "${entry}")
    set(dir "${CMAKE_MATCH_1}")
    set(item "${CMAKE_MATCH_2}")
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    if(item IN_LIST seen OR item MATCHES "\\$<" OR item STREQUAL "")
      continue()
    endif()
    list(APPEND seen "${item}")
    set(more)
    if(TARGET "${item}")
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        list(APPEND todo "${dir}|${aliased}")
        continue()
      endif()
      get_target_property(imported "${item}" IMPORTED)
      if(imported)
        foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_DEBUG
                         IMPORTED_LOCATION_NOCONFIG IMPORTED_LOCATION_RELWITHDEBINFO)
          get_target_property(location "${item}" ${property})
          if(location)
            list(APPEND more "${location}")
          endif()
        endforeach()
      else()
        get_target_property(dir "${item}" SOURCE_DIR)
      endif()
      get_target_property(linked "${item}" INTERFACE_LINK_LIBRARIES)
      if(linked)
        list(APPEND more ${linked})
      endif()
    elseif(item MATCHES "^PkgConfig::(.*)$")
      get_directory_property(more DIRECTORY "${dir}" DEFINITION ${CMAKE_MATCH_1}_LINK_LIBRARIES)
    elseif(item MATCHES "^([A-Za-z0-9_]+)::")
      # A package's target made in another folder: the package's variable.
      get_directory_property(more DIRECTORY "${dir}" DEFINITION ${CMAKE_MATCH_1}_LIBRARIES)
    elseif(IS_ABSOLUTE "${item}")
      if(item MATCHES "\\.so(\\.[0-9.]*)?$")
        list(APPEND files "${item}")
      endif()
    else()
      # A library named as the linker takes it: "-lname" or "name".
      string(REGEX REPLACE "^-l" "" name "${item}")
      if(NOT name MATCHES "^[A-Za-z0-9_+.][A-Za-z0-9_+.-]*$")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "VANTREL_LIB_${name}" var)
      find_library(${var} NAMES ${name})
      if(${var} MATCHES "\\.so(\\.[0-9.]*)?$")
        list(APPEND files "${${var}}")
      endif()
    endif()
    foreach(next ${more})
      list(APPEND todo "${dir}|${next}")
    endforeach()
  endwhile()
  set(resolved)
  foreach(file ${files})
    file(REAL_PATH "${file}" real)
    list(APPEND resolved "${real}")
  endforeach()
  list(REMOVE_DUPLICATES resolved)
  set(${out} ${resolved} PARENT_SCOPE)
endfunction()

# Every program, module and shared library in the tree.
function(vantrel_linked_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vantrel_linked_targets(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The runtimes' files, as the compiler links them.
function(vantrel_runtime_files out)
  set(files)
  foreach(name libc.so.6 libstdc++.so.6)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${file}" file)
    list(APPEND files --runtime ${file})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The runtimes' files, as scripts/runtime_order.py takes them.
find_program(VANTREL_PYTHON3 python3 REQUIRED)
vantrel_runtime_files(VANTREL_RUNTIME_ARGS)

# Run once the whole tree is read (CMakeLists.txt defers it).
function(vantrel_runtime_first)
  set(runtimes ${VANTREL_RUNTIME_ARGS})
  vantrel_linked_targets(${PROJECT_SOURCE_DIR} targets)
  set(all)
  foreach(target ${targets})
    vantrel_linked_libraries(${target} libs_${target})
    list(APPEND all ${libs_${target}})
  endforeach()
  list(REMOVE_DUPLICATES all)
  # One look at all the libraries: those that define a runtime's name.
  execute_process(COMMAND ${VANTREL_PYTHON3} -B ${VANTREL_RUNTIME_SCRIPT} defining ${runtimes} ${all}
                  OUTPUT_VARIABLE defining RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Runtimes first: ${VANTREL_RUNTIME_SCRIPT} failed (${status})")
  endif()
  string(REPLACE "\n" ";" defining "${defining}")
  if(VANTREL_SANITIZE)
    set(record "# applied: no\n")
  else()
    set(record "# applied: yes\n")
  endif()
  string(APPEND record "# target, file, the libraries ahead of the runtimes\n")
  foreach(target ${targets})
    set(ahead)
    foreach(lib ${libs_${target}})
      if(lib IN_LIST defining)
        list(APPEND ahead ${lib})
      endif()
    endforeach()
    if(NOT VANTREL_SANITIZE)
      string(REPLACE ";" "," lead "${ahead};-l:libc.so.6;-l:libstdc++.so.6")
      string(REGEX REPLACE "^," "" lead "${lead}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS
        "LINKER:--push-state,--no-as-needed,${lead},--pop-state")
    endif()
    string(REPLACE ";" " " ahead_text "${ahead}")
    string(APPEND record "${target}\t$<TARGET_FILE:${target}>\t${ahead_text}\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/runtime-first.txt CONTENT "${record}")
endfunction()
