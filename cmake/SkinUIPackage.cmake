# The engine as a package for other programs. The same names serve both ways of using it:
# find_package(SkinUI) on an installed tree, or add_subdirectory/FetchContent of the sources.
#   SkinUI::engine    the engine; brings the platform layer, include folders, definitions, system libraries
#   SkinUI::winmain   main() that calls the program's WinMain (empty on Windows, where the loader does it)
#   SkinUI::platform  the Win32 subset (our own off Windows; the system's import libraries on Windows)
#   SkinUI::imaging   image decoding, and PNG files of 32-bit pixels (imaging/PngFile.h) for programs that
#                     write or read pictures of their windows; the engine links it already
# Installed: headers under include/skinui (engine/..., imaging/PngFile.h and, off Windows,
# platform/include/win32/...), the static libraries, lib/cmake/SkinUI and lib/pkgconfig/skinui.pc,
# skinui-winmain.pc.
set_target_properties(skinui PROPERTIES EXPORT_NAME engine)
set_target_properties(skinui_imaging PROPERTIES EXPORT_NAME imaging)
set_target_properties(skinwin32 PROPERTIES EXPORT_NAME platform)
set_target_properties(skinwin32_winmain PROPERTIES EXPORT_NAME winmain)
add_library(SkinUI::engine ALIAS skinui)
add_library(SkinUI::imaging ALIAS skinui_imaging)
add_library(SkinUI::platform ALIAS skinwin32)
add_library(SkinUI::winmain ALIAS skinwin32_winmain)
set(_targets skinui skinui_imaging skinwin32 skinwin32_winmain)
target_include_directories(skinui_imaging PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/skinui>)

if(NOT SKINUI_INSTALL)
  return()
endif()
include(CMakePackageConfigHelpers)
set(_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/SkinUI)
set(_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/skinui)

install(TARGETS ${_targets} EXPORT SkinUITargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/ DESTINATION ${_include_dir}/engine
        FILES_MATCHING PATTERN "*.h" PATTERN "*Detail.h" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/imaging/PngFile.h DESTINATION ${_include_dir}/imaging)
if(NOT WIN32)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/win32/
          DESTINATION ${_include_dir}/platform/include/win32 FILES_MATCHING PATTERN "*.h")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT SkinUITargets NAMESPACE SkinUI:: DESTINATION ${_config_dir})
set(SKINUI_PACKAGE_X11 OFF)
if(SKINWIN32_X11)
  set(SKINUI_PACKAGE_X11 ON)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SkinUIConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/SkinUIConfig.cmake INSTALL_DESTINATION ${_config_dir})
# 0.x: a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/SkinUIConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/SkinUIConfig.cmake ${PROJECT_BINARY_DIR}/package/SkinUIConfigVersion.cmake
        DESTINATION ${_config_dir})

# pkg-config: the libraries in link order, then the system's.
if(WIN32)
  set(SKINUI_PC_CFLAGS "-I\${includedir}/skinui")
  foreach(d ${SKINUI_WINDOWS_DEFINITIONS})
    string(APPEND SKINUI_PC_CFLAGS " -D${d}")
  endforeach()
  set(SKINUI_PC_REQUIRES "")
  set(SKINUI_PC_LIBS "-L\${libdir} -lskinui -lskinui_imaging -lz")
  foreach(l ${SKINUI_WINDOWS_LIBRARIES})
    string(APPEND SKINUI_PC_LIBS " -l${l}")
  endforeach()
  set(SKINUI_PC_WINMAIN_LIBS "")
else()
  set(SKINUI_PC_CFLAGS "-I\${includedir}/skinui -I\${includedir}/skinui/platform/include")
  set(SKINUI_PC_REQUIRES "zlib freetype2 fontconfig")
  if(SKINWIN32_X11)
    string(APPEND SKINUI_PC_REQUIRES " x11 xext")
  endif()
  list(TRANSFORM CMAKE_DL_LIBS PREPEND "-l" OUTPUT_VARIABLE _dl)
  string(REPLACE ";" " " _dl "${_dl}")
  set(SKINUI_PC_LIBS "-L\${libdir} -lskinui -lskinwin32 -lskinui_imaging -pthread ${_dl}")
  if(LIBDEFLATE_LIBRARY)
    string(APPEND SKINUI_PC_LIBS " -ldeflate")
  endif()
  set(SKINUI_PC_WINMAIN_LIBS "-L\${libdir} -lskinwin32_winmain")
endif()
file(RELATIVE_PATH SKINUI_PC_PREFIX_FROM_PCDIR /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${CMAKE_CURRENT_LIST_DIR}/skinui.pc.in ${PROJECT_BINARY_DIR}/package/skinui.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/skinui-winmain.pc.in ${PROJECT_BINARY_DIR}/package/skinui-winmain.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/skinui.pc ${PROJECT_BINARY_DIR}/package/skinui-winmain.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
