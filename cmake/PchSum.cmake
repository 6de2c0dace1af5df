# cmake -DCOMPILER=<clang++> -DPCH=<precompiled header> -DROOT=<source root> -P PchSum.cmake
#
# Writes <PCH>.sum, the checksum ccache hashes in place of the precompiled
# header (PCH_EXTSUM): the header's bytes hold the checkout's absolute paths,
# so they differ between two clones of the same tree.  The sum covers what the
# header is made of instead, as clang describes it (language, target and
# preprocessor options) with the root's path taken out, and every input file
# by path and content.
execute_process(COMMAND ${COMPILER} -Xclang -module-file-info -fsyntax-only ${PCH}
  OUTPUT_VARIABLE info ERROR_VARIABLE info RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot describe ${PCH}: ${info}")
endif()
string(REGEX MATCHALL "Input file: [^\n]*" inputs "${info}")
string(REPLACE "${ROOT}/" "" sum "${info}")
# Diagnostics change no code (colours differ between a terminal and a
# pipe); the input files follow with their content and normalised paths.
string(REGEX REPLACE "  Diagnostic options:\n(    [^\n]*\n)*" "" sum "${sum}")
string(REGEX REPLACE "  Input file: [^\n]*\n" "" sum "${sum}")
foreach(line ${inputs})
  string(REGEX REPLACE "^Input file: (.*[^]])( \\[System\\])?$" "\\1" path "${line}")
  string(REGEX REPLACE "^Input file: ([^[]*[^ []) \\[System\\]$" "\\1" path "${path}")
  file(SHA256 "${path}" hash)
  cmake_path(NORMAL_PATH path)
  string(REPLACE "${ROOT}/" "" path "${path}")
  string(APPEND sum "${hash} ${path}\n")
endforeach()
file(WRITE "${PCH}.sum" "${sum}")
