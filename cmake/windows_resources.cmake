# SPDX-License-Identifier: MIT
# The Windows programs' resources: the icon, drawn from data/strview.svg at
# the sizes Windows shows at build time (rsvg-convert, icotool), the manifest
# and the version information. strview_windows_resources(TARGET DESCRIPTION
# [WINDOW]) gives them to a program; WINDOW, one with windows, which is told
# to draw at each monitor's scale.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
enable_language(RC)

set(strview_icon_dir ${CMAKE_BINARY_DIR}/icon)
set(STRVIEW_WINDOWS_ICON ${strview_icon_dir}/strview.ico)
set(icon_pngs)
foreach(size 16 20 24 32 40 48 64 256)
  set(png ${strview_icon_dir}/strview-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${strview_icon_dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/data/strview.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/strview.svg
    VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
# The largest kept as PNG inside the icon, as Windows' own icons do: a
# quarter of the size of its bitmap.
list(FILTER icon_pngs EXCLUDE REGEX "-256\\.png$")
add_custom_command(OUTPUT ${STRVIEW_WINDOWS_ICON}
  COMMAND ${ICOTOOL} -c -o ${STRVIEW_WINDOWS_ICON} ${icon_pngs} --raw=${strview_icon_dir}/strview-256.png
  DEPENDS ${icon_pngs} ${strview_icon_dir}/strview-256.png
  COMMENT "Making strview.ico from data/strview.svg"
  VERBATIM)
add_custom_target(strview_windows_icon DEPENDS ${STRVIEW_WINDOWS_ICON})

function(strview_windows_resources target description)
  set(NAME ${target})
  set(DESCRIPTION ${description})
  set(DPI_AWARENESS "")
  if("WINDOW" IN_LIST ARGN)
    string(CONCAT DPI_AWARENESS "\n"
      "      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>\n"
      "      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>")
  endif()
  set(ICON ${STRVIEW_WINDOWS_ICON})
  set(VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(MANIFEST ${CMAKE_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${STRVIEW_WINDOWS_ICON};${MANIFEST}")
  add_dependencies(${target} strview_windows_icon)
endfunction()
