# Third-party pieces, all from Debian packages: zlib, stb_image, GoogleTest (built from its sources so the
# cross compiler and the sanitizers see the same code as ours), Google Benchmark, FreeType, fontconfig, X11.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON) # the Windows executables must need no DLL beside them
endif()
find_package(ZLIB REQUIRED)

find_path(STB_IMAGE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

if(SKINUI_TESTS AND NOT TARGET gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(NOT WIN32)
  find_package(Freetype REQUIRED)
  find_package(Fontconfig REQUIRED)
  find_package(X11)
  find_package(Threads REQUIRED)
endif()
if(SKINUI_BENCH)
  find_package(benchmark REQUIRED)
endif()
