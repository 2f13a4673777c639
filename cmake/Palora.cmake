# Shared build rules: one static library per source folder, one test program per feature, and
# one precompiled header that every target reuses.

set(PALORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Winvalid-pch)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC only; clang (the fuzz build) rejects the option.
  list(APPEND PALORA_WARNINGS -Wno-subobject-linkage)
endif()
if(PALORA_WERROR)
  list(APPEND PALORA_WARNINGS -Werror)
endif()

set(PALORA_DEFINES QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_TO_ASCII
    PALORA_VERSION="${PROJECT_VERSION}")

# What most of our files include. One header built once serves every library and test program:
# a header per target cost a 100 MB build and a map of it for each target.
# Marks QCoro's task type [[nodiscard]], so a task nobody awaits fails the build. It must come
# before QCoro's header: first in the shared header, or forced ahead of a source without one.
set(PALORA_TASK_RULE ${CMAKE_SOURCE_DIR}/cmake/task_must_be_awaited.h)
set(PALORA_PCH ${PALORA_TASK_RULE}
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QDate>
    <QtCore/QPointer> <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QBoxLayout>
    <QtWidgets/QPushButton> <qcoro/qcorotask.h> <boost/json/object.hpp>
    <boost/json/value.hpp> <boost/json/array.hpp> <functional> <memory> <optional> <vector>)

# A fast linker where one is installed: linking sixty test programs is a large share of a build.
if(NOT DEFINED PALORA_LINKER)
  find_program(PALORA_MOLD mold)
  if(PALORA_MOLD)
    set(PALORA_LINKER mold)
  else()
    find_program(PALORA_LLD ld.lld)
    if(PALORA_LLD)
      set(PALORA_LINKER lld)
    endif()
  endif()
endif()
if(PALORA_LINKER)
  add_link_options(-fuse-ld=${PALORA_LINKER})
endif()

set(PALORA_PROGRAM_SOURCE_DIR ${CMAKE_SOURCE_DIR}/src)

option(PALORA_UNITY "Compile each library in batches of sources" ON)

# The test build links its libraries as shared objects: two hundred test programs then each link
# in a moment instead of copying the whole program, and a changed library relinks alone (no program
# waits on a shared library's file). The shipped program links statically.
option(PALORA_SHARED_LIBS "Build the libraries as shared objects" OFF)
if(PALORA_SHARED_LIBS)
  set(PALORA_LIBRARY_KIND SHARED)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
else()
  set(PALORA_LIBRARY_KIND STATIC)
endif()

function(palora_apply_defaults target)
  target_compile_options(${target} PRIVATE ${PALORA_WARNINGS})
  target_compile_definitions(${target} PRIVATE ${PALORA_DEFINES})
endfunction()

# The target that owns the shared precompiled header. It links what the header includes, so its
# flags are those of every consumer.
function(palora_pch_target)
  add_library(palora_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(palora_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Svg
                        QCoro6::Core QCoro6::Network Boost::json)
  palora_apply_defaults(palora_pch)
  target_precompile_headers(palora_pch PRIVATE ${PALORA_PCH})
endfunction()

# Test programs share a header of their own: on top of the common one it holds Qt Test, the
# scripted server and the widget helpers that nearly every test reads, which otherwise cost each
# test object more time than its own code.
set(PALORA_TEST_TRY_WAIT ${CMAKE_SOURCE_DIR}/tests/support/try_wait.h)
set(PALORA_TEST_PCH ${PALORA_PCH}
    <QtTest/QTest> ${PALORA_TEST_TRY_WAIT} <QtTest/QSignalSpy> <QtWidgets/QApplication> <QtWidgets/QDialog>
    <QtWidgets/QLineEdit> <QtWidgets/QComboBox> <QtWidgets/QCheckBox> <QtWidgets/QPlainTextEdit>
    <QtWidgets/QScrollArea> <QtWidgets/QTableWidget>
    ${CMAKE_SOURCE_DIR}/tests/support/test_server.h ${CMAKE_SOURCE_DIR}/tests/support/task_wait.h
    ${CMAKE_SOURCE_DIR}/tests/support/widget_driver.h ${CMAKE_SOURCE_DIR}/tests/support/notice_probe.h
    ${CMAKE_SOURCE_DIR}/tests/support/json_text.h ${CMAKE_SOURCE_DIR}/src/core/base/api_client.h
    ${CMAKE_SOURCE_DIR}/src/core/base/json_utils.h ${CMAKE_SOURCE_DIR}/src/core/desktop/notices.h
    ${CMAKE_SOURCE_DIR}/src/core/desktop/navigation.h ${CMAKE_SOURCE_DIR}/src/core/kit/web_table.h
    ${CMAKE_SOURCE_DIR}/src/core/kit/web_button.h ${CMAKE_SOURCE_DIR}/src/core/kit/web_badge.h)

# A test's own code drives the pages and is not worth optimising: in the test build it is compiled
# without optimisation, which halves its code generation. The libraries it drives keep theirs.
set(PALORA_TEST_CODE_OPTIONS $<$<CONFIG:Test>:-O0>)

# The target that owns the test programs' header; it is declared where the test programs are, so
# that Qt Test's per-folder definitions match theirs.
function(palora_test_pch_target)
  add_library(palora_test_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(palora_test_pch PRIVATE palora_test_support palora_everything)
  palora_apply_defaults(palora_test_pch)
  target_compile_options(palora_test_pch PRIVATE ${PALORA_TEST_CODE_OPTIONS})
  target_precompile_headers(palora_test_pch PRIVATE ${PALORA_TEST_PCH})
endfunction()

function(palora_use_pch target)
  if(NOT PALORA_FUZZ)
    target_precompile_headers(${target} REUSE_FROM palora_pch)
  else()
    palora_task_rule(${target})
  endif()
endfunction()

# For a target without the shared header: the task rule read ahead of each of its sources.
function(palora_task_rule target)
  target_compile_options(${target} PRIVATE -include ${PALORA_TASK_RULE})
endfunction()

# palora_library(<name> [DEPS ...] [EXCLUDE files...] [FILES files...] [NO_PCH]): a static
# library of every source in the calling folder and its feature subfolders, or of just the FILES
# named. NO_PCH: the library does without the shared precompiled header, which holds widget
# headers (a library that must not see them).
function(palora_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS;EXCLUDE;FILES" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(NOT sources)
    # A folder whose code has not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} ${PALORA_LIBRARY_KIND} ${sources})
  # The program's own libraries, installed with it in a shared build.
  cmake_path(IS_PREFIX PALORA_PROGRAM_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR} in_program)
  if(in_program)
    set_property(GLOBAL APPEND PROPERTY PALORA_PROGRAM_LIBRARIES ${name})
  endif()
  # A file added to or removed from the library must be seen by the moc step, whose own
  # dependencies do not notice it: when the list changes, its stamp is removed so it runs again.
  string(REPLACE ";" "\n" source_list "${sources}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL "${source_list}")
    file(WRITE ${list_file} "${source_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  palora_apply_defaults(${name})
  if(NOT ARG_NO_PCH)
    palora_use_pch(${name})
  else()
    palora_task_rule(${name})
  endif()
  # A library compiles as a few larger units: the shared headers are read and their templates
  # generated once per batch instead of once per file. Batches never span folders, so a file
  # added to one feature folder regroups only that folder's files.
  if(PALORA_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    list(SORT cpp_sources)
    set(previous_dir "")
    foreach(source ${cpp_sources})
      get_filename_component(dir ${source} DIRECTORY)
      if(NOT dir STREQUAL previous_dir)
        set(previous_dir ${dir})
        set(in_dir 0)
      endif()
      math(EXPR batch "${in_dir} / 6")
      math(EXPR in_dir "${in_dir} + 1")
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${dir})
      string(MAKE_C_IDENTIFIER "u_${rel}_${batch}" group)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
    endforeach()
  endif()
endfunction()

# palora_test(<source> LABEL <tier>): one Qt Test program registered with CTest.
# BASE: a test of core's base layer, linked with that layer and the scripted server only (no
# widgets, no program).
function(palora_test source)
  cmake_parse_arguments(ARG "BASE" "LABEL;TIMEOUT" "SHARDS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(area ${source} DIRECTORY)
  get_filename_component(area ${area} NAME)
  set(target ${area}_${name})
  add_executable(${target} ${source})
  palora_apply_defaults(${target})
  target_compile_options(${target} PRIVATE ${PALORA_TEST_CODE_OPTIONS})
  if(ARG_BASE)
    target_link_libraries(${target} PRIVATE palora_test_server)
    palora_task_rule(${target})
    target_compile_options(${target} PRIVATE "SHELL:-include ${PALORA_TEST_TRY_WAIT}")
  else()
    target_link_libraries(${target} PRIVATE palora_test_support palora_everything)
    target_precompile_headers(${target} REUSE_FROM palora_test_pch)
    # A test's class is moc'ed into its own source, so the generated collection unit is empty:
    # it needs no precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
      TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # A test's one time limit is its TIMEOUT here: Qt Test's own watchdog, five minutes a
  # function, ends a long walk's row on a loaded machine with an abort that says nothing.
  set(env "QTEST_FUNCTION_TIMEOUT=1500000;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;PALORA_API_BASE=;QT_LOGGING_RULES=qt.qpa.*=false;PALORA_FIXTURES_DIR=${CMAKE_SOURCE_DIR}/tools/devserver/fixtures")
  if(NOT ARG_SHARDS)
    add_test(NAME ${area}/${name} COMMAND ${target})
    set_tests_properties(${area}/${name} PROPERTIES
      LABELS "${ARG_LABEL};${area}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
    return()
  endif()
  # A long table runs as one test per shard, side by side; PALORA_TEST_SHARD names the shard.
  foreach(shard ${ARG_SHARDS})
    add_test(NAME ${area}/${name}/${shard} COMMAND ${target})
    set_tests_properties(${area}/${name}/${shard} PROPERTIES
      LABELS "${ARG_LABEL};${area}" TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${env};PALORA_TEST_SHARD=${shard}")
  endforeach()
endfunction()
