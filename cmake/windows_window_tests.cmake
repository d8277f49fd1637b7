# SPDX-License-Identifier: MIT
# The window's tests for Windows (scripts/build-windows --tests), from the
# same source as the Linux build's, which runs them under wine
# (tests/windows/window_exe_test.sh). Put in window-tests/ of the build folder
# with Qt's DLLs: the Windows platform plug-in, and the minimal one that the
# tests run on, which has no system dialogs, so that the dialogs are Qt's own
# and are answered as on Linux, by typing a name.
find_package(Qt6 REQUIRED COMPONENTS Test)

# A test program of the window, from one source of tests/, into window-tests/.
function(strview_window_test_program name source)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/${source})
  target_link_libraries(${name} PRIVATE strview_ui strview_fixtures Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/window-tests)
  target_link_options(${name} PRIVATE -s)
endfunction()

strview_window_test_program(strview_window_tests window_test.cpp)
# The installed icon, which the window must show (a folder of the build
# machine, which wine sees as the same path on its drive Z:).
target_compile_definitions(strview_window_tests PRIVATE STRVIEW_DATA="${PROJECT_SOURCE_DIR}/data")
# The program's own icon, as strview.exe carries it.
target_sources(strview_window_tests PRIVATE ${CMAKE_BINARY_DIR}/strview.rc)
add_dependencies(strview_window_tests strview_windows_icon)
strview_qt_beside(strview_window_tests ${CMAKE_BINARY_DIR}/window-tests
  PLATFORMS Qt6::QMinimalIntegrationPlugin Qt6::QWindowsIntegrationPlugin MODULES Qt6::Test)

# The Edit menu's tests, with the scripted image editor they start.
add_executable(scripted_editor ${PROJECT_SOURCE_DIR}/tests/scripted_editor.cpp)
target_link_options(scripted_editor PRIVATE -static -s)
set_target_properties(scripted_editor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/window-tests)
strview_window_test_program(strview_window_edit_tests window_edit_test.cpp)
target_compile_definitions(strview_window_edit_tests PRIVATE SCRIPTED_EDITOR="$<TARGET_FILE:scripted_editor>")
add_dependencies(strview_window_edit_tests scripted_editor)

# A program caught replacing a file when the session ends
# (tests/windows/session_end_test.sh).
add_executable(session_end_probe ${PROJECT_SOURCE_DIR}/tests/windows/session_end_probe.cpp)
target_link_libraries(session_end_probe PRIVATE strview_core)
target_link_options(session_end_probe PRIVATE -municode -static -s)
set_target_properties(session_end_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/window-tests)
