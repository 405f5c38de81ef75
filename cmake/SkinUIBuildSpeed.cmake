# What keeps a cold build short on a 2-core machine: CI builds four trees from nothing, with no compiler
# cache, and most of a file's compile time goes to parsing the same headers again.
#
# SKINUI_UNITY_BUILD: the engine, the platform layer and imaging compile their sources in batches of a few
# files each, so that the headers every file shares (the Win32 subset, the engine's, the standard library)
# are parsed once per batch instead of once per file. A source whose file-local names clash with another's
# of the same target is left out by name (SKIP_UNITY_BUILD_INCLUSION) where the target is set up, whichever
# batch it would fall in: a second file-local function of the same name but other parameters would quietly
# become an overload. The test programs are not batched: their files share many local names.
option(SKINUI_UNITY_BUILD "Compile the engine, the platform layer and imaging in batches of sources (unity build)" ON)

# skinui_unity_build(<target> [BATCH <n>]): compiles the target's sources in batches when
# SKINUI_UNITY_BUILD is on. Small batches keep a one-file edit cheap and both cores busy.
function(skinui_unity_build target)
  cmake_parse_arguments(U "" "BATCH" "" ${ARGN})
  if(NOT U_BATCH)
    set(U_BATCH 8)
  endif()
  if(SKINUI_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${U_BATCH})
  endif()
endfunction()

# The sanitizer builds (native-asan, fuzz) are for running tests, not for a debugger: line tables (-g1)
# are all the sanitizers' and libFuzzer's stack traces need, and they cost far less to compile and link
# than full debug information. Later on the command line, -g1 overrides the build type's -g.
if(SKINUI_SANITIZE OR SKINUI_FUZZ)
  add_compile_options(-g1)
endif()

# SKINUI_PCH: the test programs share one precompiled header of GoogleTest and the standard headers they
# use most, which is most of what each test file parses. ccache does not cache a compile that uses a
# precompiled header (unless told to be sloppy about it), so with a compiler launcher it is off by default
# and ccache makes the plain compile cheap instead. It changes no code: a header the PCH has is the same
# header the file includes.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_pch_default OFF)
else()
  set(_pch_default ON)
endif()
option(SKINUI_PCH "Give the test programs a precompiled header of GoogleTest and standard headers" ${_pch_default})

# skinui_test_pch(<target>): the target's sources use the tree's one test precompiled header, carried by a
# small object library of its own made at the first call. On Windows it also has the system headers
# engine/core/UIPlatform.h includes, half of what a test file parses there; the definitions they depend on
# (UNICODE, WIN32_LEAN_AND_MEAN, ...) are the same for every file of the tree.
# libstdc++ turns off three warnings around its character copies (char_traits.h), which GCC 12 reports
# falsely there; GCC before 13 does not keep such pragmas in a precompiled header, so the files that use
# it turn the same three off themselves, as the plain compile has them.
function(skinui_test_pch target)
  if(NOT SKINUI_PCH)
    return()
  endif()
  if(NOT TARGET skinui_test_pch)
    file(WRITE ${PROJECT_BINARY_DIR}/skinui_test_pch.cpp "// The object that carries the tests' precompiled header.\n")
    add_library(skinui_test_pch OBJECT ${PROJECT_BINARY_DIR}/skinui_test_pch.cpp)
    target_link_libraries(skinui_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(skinui_test_pch PRIVATE
      <gtest/gtest.h> <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <climits> <fstream> <functional>
      <memory> <string> <vector>)
    if(WIN32)
      target_precompile_headers(skinui_test_pch PRIVATE <windows.h> <windowsx.h> <commctrl.h> <objidl.h> <ole2.h>)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM skinui_test_pch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()
