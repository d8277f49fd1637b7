# strview.exe, the window for Windows (scripts/build-windows --window): a
# windowed program (no console of its own), with its icon, version
# information and manifest, printing to the console it was started from.
# It is put in window/ of the build folder with what it loads beside it:
# Qt's DLLs, the Windows platform and style plug-ins in the sub-folders Qt
# looks for beside the program, and GCC's runtime DLLs, which Qt's share.
set_target_properties(strview PROPERTIES WIN32_EXECUTABLE ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/window)
target_sources(strview PRIVATE ${PROJECT_SOURCE_DIR}/src/ui/parent_console_windows.cpp)
target_link_options(strview PRIVATE $<$<CONFIG:Release>:-s>)
strview_windows_resources(strview "strview: STR and WAD pictures")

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

set(window ${CMAKE_BINARY_DIR}/window)
add_custom_command(TARGET strview POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${window}/platforms ${window}/styles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui>
          $<TARGET_FILE:Qt6::Widgets> ${compiler_runtime} ${window}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${window}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${window}/styles
  COMMENT "Putting Qt's DLLs beside strview.exe"
  VERBATIM)
