option(ZS_UNITY_LAYERS "Compile each layer's files eight to a unit (off: one unit per file)" ON)
# Files kept out of the layers' units: their file-local names (in an anonymous namespace or static)
# are also defined by a neighbour, either refused together or, worse, taken as overloads of each
# other. A new file that fails with "redefinition of" or "conflicts with a previous declaration"
# goes here or renames its helper.
set(ZS_UNITY_LAYER_SKIP
  controls/kit/tc5tooltip.cpp controls/mdi/tmdi.cpp
  reports/trees/report_windows.cpp
  update/documents/recalculation_dialog.cpp update/documents/totals.cpp
  update2011/documents_step.cpp update2011/master_files_step.cpp update2011/point_of_sale_step.cpp
  update2011/stock_dates.cpp
)

# One static library per folder of src/: every .cpp of the folder and of its rooms (the sub-folders
# named by ROOMS, which sort a large layer's files by kind), headers included as "folder/name.h" or
# "folder/room/name.h". Other sub-folders (a program's own folder) are not part of the library, nor
# the files named by EXCLUDE (compiled once elsewhere and added by the folder's own CMakeLists).
# The rooms are layers, listed from the base up: a room includes only the rooms before it, the files
# directly in the folder any room (scripts/check_layers holds every layer to it).
function(zs_layer name)
  cmake_parse_arguments(L "" "" "DEPS;ROOMS;EXCLUDE" ${ARGN})
  set(_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_room IN LISTS L_ROOMS)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_room})
      message(FATAL_ERROR "${name}: room ${_room} is not a folder")
    endif()
    list(APPEND _patterns ${CMAKE_CURRENT_SOURCE_DIR}/${_room}/*.cpp)
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  foreach(_excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM _sources ${CMAKE_CURRENT_SOURCE_DIR}/${_excluded})
  endforeach()
  if(NOT _sources)
    # A layer without code yet is still a target, so the layers above can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(L_DEPS)
      target_link_libraries(${name} INTERFACE ${L_DEPS})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # A layer's files compile eight to a unit: most of each file's time is the headers it shares with
  # its neighbours (Qt's, the standard library's templates), paid once per unit instead of per file.
  if(ZS_UNITY_LAYERS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    foreach(_source IN LISTS _sources)
      file(RELATIVE_PATH _relative ${PROJECT_SOURCE_DIR}/src ${_source})
      if(_relative IN_LIST ZS_UNITY_LAYER_SKIP)
        set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

# The code of a test executable (its tests and fixtures, not the layers it links) is compiled without
# optimisation: the work it times is the layers', and test files full of assertion macros compile in
# half the time (-O1 would also raise GCC 12's false array-bounds warnings on string concatenations).
# GoogleTest's headers, which every test file reads, are precompiled, with the Qt widget headers that
# the window layers' headers bring into every test of a layer above them. One precompiled header
# serves every test executable (two: the data layers' tests see no Qt): a header of 200 MB made once
# for each of twenty executables was most of the build folder.
function(zs_test_pch name)
  if(TARGET ${name})
    return()
  endif()
  set(_source ${PROJECT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_source})
    file(WRITE ${_source} "// The shared precompiled header of the test executables is made from this unit.\n")
  endif()
  add_library(${name} OBJECT ${_source})
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  set(_headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory> <filesystem> <algorithm> <map>
               <functional>)
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest)
  if(NOT "NOQT" IN_LIST ARGN)
    # The kit carries Qt's include folders and definitions, as it does for every test above it.
    target_link_libraries(${name} PRIVATE gui)
    list(APPEND _headers <QWidget> <QPointer> <QCheckBox> <QComboBox> <QLineEdit> <QListWidget>
                         <QPlainTextEdit> <QPushButton> <QRadioButton> <QTabBar> <QPainter> <QImage>
                         <QApplication> <QKeyEvent>)
  endif()
  target_precompile_headers(${name} PRIVATE ${_headers})
endfunction()

function(zs_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  # GoogleTest's definitions are part of the shared header: a program compiled with it (the
  # screenshots) takes them too, or the header is refused.
  target_link_libraries(${target} PRIVATE GTest::gtest)
  # A test executable keeps its symbols but not the line tables of every layer it links: three
  # quarters of each executable, twenty times over. A failed assertion names its own file and line;
  # a developer who debugs a test configures with ZS_DEBUG_INFO=full, which keeps everything.
  if(ZS_DEBUG_INFO STREQUAL "lines")
    target_link_options(${target} PRIVATE "LINKER:--strip-debug")
  endif()
  if("NOQT" IN_LIST ARGN)
    zs_test_pch(zs_test_pch_data NOQT)
    target_precompile_headers(${target} REUSE_FROM zs_test_pch_data)
  else()
    zs_test_pch(zs_test_pch_kit)
    target_precompile_headers(${target} REUSE_FROM zs_test_pch_kit)
  endif()
  # Test files compile eight to a unit: a test file's own code is small beside what every unit pays
  # again (the precompiled headers, GoogleTest's and the kit's templates), and a unit of eight takes
  # about a quarter of the processor time of eight units. A file whose helpers share a name with a
  # neighbour's is kept out of the batches (ZS_UNITY_SKIP below).
  if(ZS_UNITY_TESTS AND NOT "NOUNITY" IN_LIST ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A fixture in a file's anonymous namespace is, in a unit, one "included" from another file: GCC
    # then warns that the tests derived from it use an anonymous type, which they always did.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

option(ZS_UNITY_TESTS "Compile test executables eight files to a unit (off: one unit per file)" ON)

# One test executable per layer: every .cpp of tests/<layer>/, run by CTest. A slow executable is run
# as SHARDS CTest entries, each running its share of the tests (GoogleTest's sharding), so that CTest
# spreads it over the machine's cores; each test keeps running in one process with its own fixtures.
function(zs_layer_test layer)
  cmake_parse_arguments(T "" "SHARDS" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${layer}_tests ${_sources})
  target_link_libraries(${layer}_tests PRIVATE ${layer} ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${layer}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The data layers' tests see no Qt.
  if(layer MATCHES "^(base|os|expr|dbf)$")
    zs_test_compile_options(${layer}_tests NOQT)
  else()
    zs_test_compile_options(${layer}_tests)
  endif()
  # The offscreen display of the tests has one 1024 x 768 screen, the screen the system was made for
  # (the platform's own default is another size).
  set(_display "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/offscreen_screen.json")
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    add_test(NAME ${layer}_tests COMMAND ${layer}_tests)
    set_tests_properties(${layer}_tests PROPERTIES ENVIRONMENT "${_display}")
    return()
  endif()
  math(EXPR _last "${T_SHARDS} - 1")
  foreach(_shard RANGE ${_last})
    add_test(NAME ${layer}_tests_${_shard} COMMAND ${layer}_tests)
    # The shards start first: on a fresh build CTest has no timings to order the tests by.
    set_tests_properties(${layer}_tests_${_shard} PROPERTIES
      ENVIRONMENT "${_display};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_shard}"
      COST 100)
  endforeach()
endfunction()

# Programs and the outside stand-ins they load by file name live side by side in bin/.
set(ZS_BIN_DIR ${PROJECT_BINARY_DIR}/bin)

# A stand-in for one of the maker's outside libraries: a shared library named after the Windows file
# (see os/outside_names.h), built into bin/. Stand-ins that show dialogs link no layer of ours: they
# resolve gui/, os/ and base/ from the program that loads them (zs_outside_host), so their dialogs go
# through that program's one modal seam.
function(zs_outside_library name)
  cmake_parse_arguments(O "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} SHARED ${O_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ZS_BIN_DIR} CXX_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE Qt6::Core ${O_DEPS})
endfunction()

# A program (or test executable) that loads outside stand-ins: it carries the whole of base/, os/ and
# gui/ and exports their symbols, so a stand-in loaded with dlopen finds them in the program.
function(zs_outside_host target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:gui> $<TARGET_FILE:os>
                      $<TARGET_FILE:base> "LINKER:--no-whole-archive")
  add_dependencies(${target} gui os base)
endfunction()
