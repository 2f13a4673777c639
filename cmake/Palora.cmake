# Shared build rules: one static library per source folder, one test program per feature.

set(PALORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(PALORA_WERROR)
  list(APPEND PALORA_WARNINGS -Werror)
endif()

set(PALORA_DEFINES QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_TO_ASCII
    PALORA_VERSION="${PROJECT_VERSION}")

set(PALORA_PCH
    <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QDate>
    <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QBoxLayout> <QtWidgets/QPushButton>
    <qcoro/qcorotask.h> <boost/json.hpp> <functional> <memory> <optional> <vector>)

function(palora_apply_defaults target)
  target_compile_options(${target} PRIVATE ${PALORA_WARNINGS})
  target_compile_definitions(${target} PRIVATE ${PALORA_DEFINES})
endfunction()

# palora_library(<name> [DEPS ...] [EXCLUDE files...]): a static library of every source in
# the calling folder.
function(palora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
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
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  palora_apply_defaults(${name})
  if(NOT PALORA_FUZZ)
    target_precompile_headers(${name} PRIVATE ${PALORA_PCH})
  endif()
endfunction()

# palora_test(<source> LABEL <tier>): one Qt Test program registered with CTest.
function(palora_test source)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(area ${source} DIRECTORY)
  get_filename_component(area ${area} NAME)
  set(target ${area}_${name})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE palora_test_support palora_everything)
  palora_apply_defaults(${target})
  target_precompile_headers(${target} REUSE_FROM palora_test_support)
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${area}/${name} COMMAND ${target})
  set_tests_properties(${area}/${name} PROPERTIES
    LABELS "${ARG_LABEL};${area}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;PALORA_API_BASE=;QT_LOGGING_RULES=qt.qpa.*=false")
endfunction()
