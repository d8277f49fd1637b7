# SPDX-License-Identifier: MIT
# strview.exe, the window for Windows (scripts/build-windows): a
# windowed program (no console of its own), with its icon, version
# information and manifest, printing to the console it was started from.
# It is put in window/ of the build folder with what it loads beside it:
# Qt's DLLs, the Windows platform and style plug-ins in the sub-folders Qt
# looks for beside the program, and GCC's runtime DLLs, which Qt's share.
set_target_properties(strview PROPERTIES WIN32_EXECUTABLE ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/window)
target_sources(strview PRIVATE ${PROJECT_SOURCE_DIR}/src/ui/parent_console_windows.cpp)
target_link_options(strview PRIVATE $<$<CONFIG:Release>:-s>)
strview_windows_resources(strview "strview: STR and WAD pictures" WINDOW)

# Where the compiler finds them is where they are.
set(compiler_runtime)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no ${dll}")
  endif()
  list(APPEND compiler_runtime ${found})
endforeach()

# Qt's DLLs and plug-ins and GCC's runtimes, put beside a program in `folder`
# once `target` is built, stripped of their symbols: a person downloads a
# third of the bytes (libstdc++ alone carries 20 MB of them).
#   strview_qt_beside(TARGET FOLDER PLATFORMS plugin... [MODULES Qt6::Test...])
function(strview_qt_beside target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PLATFORMS;MODULES")
  set(qt_modules Qt6::Core Qt6::Gui Qt6::Widgets ${arg_MODULES})
  set(dlls ${compiler_runtime})
  set(placed)
  foreach(module IN LISTS qt_modules)
    list(APPEND dlls $<TARGET_FILE:${module}>)
    list(APPEND placed ${folder}/$<TARGET_FILE_NAME:${module}>)
  endforeach()
  foreach(dll IN LISTS compiler_runtime)
    get_filename_component(name ${dll} NAME)
    list(APPEND placed ${folder}/${name})
  endforeach()
  set(platforms)
  foreach(plugin IN LISTS arg_PLATFORMS)
    list(APPEND platforms $<TARGET_FILE:${plugin}>)
    list(APPEND placed ${folder}/platforms/$<TARGET_FILE_NAME:${plugin}>)
  endforeach()
  list(APPEND placed ${folder}/styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platforms} ${folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${folder}/styles
    COMMAND ${CMAKE_STRIP} --strip-unneeded ${placed}
    COMMENT "Putting Qt's DLLs beside ${target}"
    VERBATIM)
endfunction()

strview_qt_beside(strview ${CMAKE_BINARY_DIR}/window PLATFORMS Qt6::QWindowsIntegrationPlugin)
