# SPDX-License-Identifier: MIT
# The formats' names as the desktop, the plug-ins and the programs show them,
# written once: each row gives a kind's extension, MIME type and description.
# The formats' registry (src/formats/registry.cpp), the gdk-pixbuf and GIMP
# plug-ins and the desktop's files (data/*.in) all take them from here, through
# the header and files made below.
set(STRVIEW_FORMAT_KINDS STR WAD BMP PNG)
set(STRVIEW_STR_EXTENSION "str")
set(STRVIEW_STR_MIME_TYPE "application/x-tomb-raider-str")
set(STRVIEW_STR_DESCRIPTION "Tomb Raider STR picture")
set(STRVIEW_WAD_EXTENSION "wad")
set(STRVIEW_WAD_MIME_TYPE "application/x-tomb-raider-wad")
set(STRVIEW_WAD_DESCRIPTION "Tomb Raider WAD file")
set(STRVIEW_BMP_EXTENSION "bmp")
set(STRVIEW_BMP_MIME_TYPE "image/bmp")
set(STRVIEW_BMP_DESCRIPTION "Windows bitmap")
set(STRVIEW_PNG_EXTENSION "png")
set(STRVIEW_PNG_MIME_TYPE "image/png")
set(STRVIEW_PNG_DESCRIPTION "PNG image")

# The game's two kinds, the ones of strview's own MIME types.
set(STRVIEW_GAME_MIME_TYPES "${STRVIEW_STR_MIME_TYPE};${STRVIEW_WAD_MIME_TYPE};")

set(STRVIEW_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/src/formats/format_names.h.in
  ${STRVIEW_GENERATED_DIR}/formats/format_names.h @ONLY)
foreach(file strview.desktop strview-mime.xml strview.thumbnailer strview.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/data/${file}.in ${CMAKE_BINARY_DIR}/data/${file} @ONLY)
endforeach()
