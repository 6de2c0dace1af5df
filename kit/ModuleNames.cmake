# Run when a module that uses kit's code from the program is linked: lists
# the kit names the module leaves to the program in OUT.list (the linker's
# list of names the program exports to the module) and OUT.undefined (the
# compiler driver's options that link them in even where the program itself
# uses none of them).
# cmake -DNM=nm -DMODULE=module.so -DOUT=prefix -P ModuleNames.cmake
cmake_policy(VERSION 3.16)
execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE names RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
string(REPLACE "\n" ";" names "${names}")
# kit's functions, data, vtables, type information and thunks.
list(FILTER names INCLUDE REGEX "^_Z(T[ISV]|Th[n0-9_]+|Tv[n0-9_]+)?NK?3kit")
list(SORT names)
set(list "{\n")
set(undefined "")
foreach(name ${names})
  string(APPEND list "  ${name};\n")
  string(APPEND undefined "-Wl,--undefined=${name}\n")
endforeach()
string(APPEND list "};\n")
# Written only when changed, so that the programs relink only then.
file(CONFIGURE OUTPUT ${OUT}.list CONTENT "${list}" @ONLY)
file(CONFIGURE OUTPUT ${OUT}.undefined CONTENT "${undefined}" @ONLY)
