# The project's version for the programs: skinui_version.h (SKINUI_VERSION "x.y.z" and its numbers) in
# <build>/generated, reached through the `skinui_version` interface library, and
# skinui_add_version_resource() for the Windows version resource of an executable.
# SKINUI_VERSION comes from the caller (the main tree sets it from its project() version and hands it to
# the host tools project); a tree configured on its own reads it from the main tree's project() line.
if(NOT SKINUI_VERSION)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt _project_line REGEX "^project\\(SkinSplash ")
  string(REGEX MATCH "VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)" _match "${_project_line}")
  set(SKINUI_VERSION ${CMAKE_MATCH_1})
endif()
if(NOT SKINUI_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "SkinUIVersion: \"${SKINUI_VERSION}\" is not a version of the form x.y.z")
endif()
set(SKINUI_VERSION_MAJOR ${CMAKE_MATCH_1})
set(SKINUI_VERSION_MINOR ${CMAKE_MATCH_2})
set(SKINUI_VERSION_PATCH ${CMAKE_MATCH_3})
set(SKINUI_VERSION_TEMPLATES ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

configure_file(${SKINUI_VERSION_TEMPLATES}/skinui_version.h.in ${PROJECT_BINARY_DIR}/generated/skinui_version.h
               @ONLY)
add_library(skinui_version INTERFACE)
target_include_directories(skinui_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# skinui_version_resource(<out.rc> <description>): writes a resource script that holds only the version
# resource (product SkinSplash, the project's version, `description` as the file description). A program
# adds it to its sources, or a script of its own #includes it.
function(skinui_version_resource out description)
  set(SKINUI_FILE_DESCRIPTION ${description})
  configure_file(${SKINUI_VERSION_TEMPLATES}/version.rc.in ${out} @ONLY)
endfunction()
