# Helpers that every module uses to declare its deliverable and its tests.
#
#   qv_library(NAME SOURCES a.cpp b.cpp [PUBLIC_LINKS X] [PRIVATE_LINKS Y] [INCLUDE dir])
#       a shared library named after the deliverable, written into the root.
#   qv_program(NAME SOURCES ... LINKS ...)
#       a program written into the root.
#   qv_test(NAME LABEL deliverable SOURCES ... LINKS ... [ENV K=V ...] [TIMEOUT s] [SHARDS n] [COST s])
#       a GoogleTest executable registered with CTest under the deliverable's label (TIMEOUT seconds, 300
#       by default). SHARDS n > 1 registers it as n tests NAME_1ofn ... NAME_nofn, each running every n-th
#       of its test cases (GoogleTest's own sharding) in an instance of its own, so that ctest runs the
#       parts side by side: for an executable of long cases that each start processes of their own.
#       COST s: about the seconds the test (each part) takes in a sanitizer tree; ctest starts the costly
#       tests first where it has no times of an earlier run (a fresh tree), so that a long one does not
#       start last and hold the whole run.

# Named objects of tests carry a prefix of their own build tree, so that two build trees (a developer's
# and CI's, or two work trees) can run their tests side by side, and the clean-up of one tree's leftovers
# never touches another's. scripts/test reads the prefix from the build tree.
string(MD5 _qv_tree_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_qv_tree_hash}" 0 6 _qv_tree_hash)
set(QV_TEST_INSTANCE_PREFIX "t${_qv_tree_hash}_" CACHE INTERNAL "")
file(WRITE ${CMAKE_BINARY_DIR}/test-instance-prefix "${QV_TEST_INSTANCE_PREFIX}\n")

# Qt's test library gives each of its users two defines holding the absolute paths of the user's build and
# source folders (for QFINDTESTDATA, which no test here uses). They made every translation unit of a Qt test
# a ccache miss in another clone or build folder (CI builds a fresh clone in a folder of its own): its users
# get the library's own define only.
find_package(Qt6 COMPONENTS Test QUIET)
if(TARGET Qt6::Test)
  get_target_property(_qv_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER _qv_qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qv_qt_test_defs}")
endif()

function(qv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS;INCLUDE" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_library(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include ${A_INCLUDE})
  # PUBLIC_LINKS: what the library's own headers need (its users get it too);
  # PRIVATE_LINKS: what only its sources use.
  if(A_PUBLIC_LINKS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LINKS})
  endif()
  if(A_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LINKS})
  endif()
endfunction()

function(qv_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_LINKS)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
  endif()
endfunction()

function(qv_test name)
  # LABEL takes one label or several (LABEL "QVStation;qv-headless" arrives as two values).
  cmake_parse_arguments(A "" "TIMEOUT;SHARDS;COST" "LABEL;SOURCES;LINKS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  # In the sanitizer trees a test's own sources (those of a test folder) are compiled without optimization:
  # the sanitizers check unoptimized code as well (better: nothing of it is optimized away), and the
  # optimizer's work on GoogleTest's and Qt's expansions was two thirds of such a tree's build. The code
  # under test keeps its optimization, and the Release tree compiles the tests optimized with its warnings.
  if(QV_SANITIZE OR QV_TSAN)
    foreach(source ${A_SOURCES})
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
      if(path MATCHES "(^|/)tests?/")
        set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -O0)
      endif()
    endforeach()
  endif()
  # QvTestGuard (tests/guard): the test's child processes, and theirs, end with the test.
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main Threads::Threads QvTestGuard)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Tests live outside the root; they find the root's libraries through this RPATH.
  set_target_properties(${name} PROPERTIES INSTALL_RPATH "${QV_ROOT}")
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  foreach(shard RANGE 1 ${A_SHARDS})
    if(A_SHARDS EQUAL 1)
      set(test ${name})
      set(shard_env "")
    else()
      set(test ${name}_${shard}of${A_SHARDS})
      math(EXPR index "${shard} - 1")
      set(shard_env "GTEST_TOTAL_SHARDS=${A_SHARDS}" "GTEST_SHARD_INDEX=${index}")
    endif()
    add_test(NAME ${test} COMMAND ${name})
    # QV_DEFAULT_Q2P: the default machine's parameter file as built; a test that needs the machine data
    # copies it, never the root's own, which a run of the control rewrites.
    set(env "QV_INSTANCE=${QV_TEST_INSTANCE_PREFIX}${test}" "QV_ROOT=${QV_ROOT}/" "QT_QPA_PLATFORM=offscreen"
            "QV_DEFAULT_Q2P=${QV_DEFAULT_MAP}" ${shard_env})
    if(A_ENV)
      list(APPEND env ${A_ENV})
    endif()
    set_tests_properties(${test} PROPERTIES LABELS "${A_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${A_TIMEOUT})
    if(A_COST)
      set_tests_properties(${test} PROPERTIES COST ${A_COST})
    endif()
  endforeach()
endfunction()

# Adds the module directories of a layer. A module named here without its folder (or without the folder's
# CMakeLists.txt) fails the configure with its name: a module is named when its folder arrives.
function(qv_add_modules)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      file(RELATIVE_PATH layer ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      message(FATAL_ERROR "qv_add_modules: the module ${layer}/${dir} is named in ${layer}/CMakeLists.txt but "
                          "${layer}/${dir}/CMakeLists.txt does not exist")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# qv_plugin(NAME SOURCES ... [LINKS ...] [OUTPUT_DIR dir] [DEFINES ...] [HOST_UNLINKED])
#   a screen plug-in: a module loaded with dlopen as <root><NAME>.so (no "lib" prefix), written into the
#   root unless OUTPUT_DIR says otherwise. Built with hidden visibility, so that only the entry points marked
#   ASF_EXPORT leave it; after every link the module is checked to export the eight entry points the loader
#   binds (ASF_vKeyData may be missing). HOST_UNLINKED: the HMI base's functions are taken from the process
#   that loads the module (test plug-ins loaded by either build of the base).
function(qv_plugin name)
  cmake_parse_arguments(A "HOST_UNLINKED" "OUTPUT_DIR" "SOURCES;LINKS;DEFINES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_plugin(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} MODULE ${A_SOURCES})
  if(A_HOST_UNLINKED)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/hmi/base/include)
    target_link_libraries(${name} PRIVATE Qt6::Gui Qt6::Widgets ${A_LINKS})
  else()
    target_link_libraries(${name} PRIVATE ScreenBaseRTX ${A_LINKS})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" C_VISIBILITY_PRESET hidden
                                           CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR} INSTALL_RPATH "${QV_ROOT}")
  endif()
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${name}> -DNM=${CMAKE_NM}
            -P ${PROJECT_SOURCE_DIR}/cmake/QvCheckPlugin.cmake
    VERBATIM)
endfunction()
