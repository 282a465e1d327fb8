# Tests of the HMI base, against each build. The test host (ScreenHost) gives each test a fresh data tree
# with its description files, private maps and a map manager, and paints into a QImage with a recorder.

# Test plug-ins live in a fixture root of their own, never in the installation root.
set(SB_TEST_ROOT ${CMAKE_BINARY_DIR}/tests/ScreenBase_plugins)
add_library(asf_testlog SHARED ${CMAKE_CURRENT_SOURCE_DIR}/test/AsfTestLog.cpp)
set_target_properties(asf_testlog PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${SB_TEST_ROOT})
set(SB_TEST_PLUGINS)
foreach(p paneTestA paneTestB paneTestC paneTestNoKey)
  set(defs TEST_PLUGIN_NAME="${p}")
  if(p STREQUAL "paneTestNoKey")
    list(APPEND defs TEST_PLUGIN_NO_KEYDATA)
  endif()
  qv_plugin(${p} SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test/TestPlugin.cpp LINKS asf_testlog
            OUTPUT_DIR ${SB_TEST_ROOT} DEFINES ${defs} HOST_UNLINKED)
  set_target_properties(${p} PROPERTIES INSTALL_RPATH "${QV_ROOT};${SB_TEST_ROOT}")
  list(APPEND SB_TEST_PLUGINS ${p})
endforeach()

set(SB_TEST_SOURCES
    test/ScreenBase_main.cpp
    test/ScreenHost.cpp
    test/Reader_test.cpp
    test/Asf_test.cpp
    test/Draw_test.cpp
    test/Keys_test.cpp
    test/Vdata_test.cpp
    test/Wtrans_test.cpp
    test/Alarm_test.cpp
    test/Help_test.cpp
    test/Fixture_test.cpp
    test/Bitmap_test.cpp
    test/BuiltinHost.cpp
    test/Param_test.cpp
    test/Diag_test.cpp
    test/Sercos_test.cpp
    test/Tab_test.cpp)

foreach(build ScreenBaseRTX ScreenBase)
  qv_test(${build}_test LABEL ${build}
          SOURCES ${SB_TEST_SOURCES}
          LINKS ${build} asf_testlog PaintAid DiskAid Qt6::Test ProgInterp
          ENV SB_TEST_PLUGINS=${SB_TEST_ROOT}/ SB_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/test/fixtures/
              SB_INSTALL_ROOT=${QV_ROOT}/)
  target_include_directories(${build}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  # The SERCOS variant of the default installation, checked against the SERCOS I/O calculation.
  target_compile_definitions(${build}_test PRIVATE QV_MILL_LIST="${PROJECT_SOURCE_DIR}/data/machine/mill3.txt"
                                                   QV_SERCOS_LIST="${PROJECT_SOURCE_DIR}/data/machine/sercos3.txt")
  set_target_properties(${build}_test PROPERTIES INSTALL_RPATH "${QV_ROOT};${SB_TEST_ROOT}")
  add_dependencies(${build}_test ${SB_TEST_PLUGINS})
endforeach()

# Every plug-in of the installation root loads and exports what the loader binds.
qv_test(ScreenBaseRTX_rootplugins_test LABEL ScreenBaseRTX
        SOURCES test/RootPlugins_test.cpp LINKS ScreenBaseRTX ${CMAKE_DL_LIBS})

# The export check of qv_plugin: a module that lacks an entry point the loader binds is refused (and
# removed); one without the optional ASF_vKeyData passes. The check runs on a copy, as it deletes what it
# refuses.
add_library(paneTestBroken MODULE ${CMAKE_CURRENT_SOURCE_DIR}/test/BrokenPlugin.cpp)
target_include_directories(paneTestBroken PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(paneTestBroken PRIVATE Qt6::Gui)
set_target_properties(paneTestBroken PROPERTIES PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY
                                                ${CMAKE_BINARY_DIR}/tests/ScreenBase_broken)
foreach(p paneTestBroken paneTestNoKey)
  set(copy ${CMAKE_BINARY_DIR}/tests/ScreenBase_broken/check_${p}.so)
  add_test(NAME ScreenBaseRTX_plugincheck_${p}
           COMMAND sh -c "cp \"$1\" \"$2\" && \"$3\" -DMODULE=\"$2\" -DNM=\"$4\" -P \"$5\""
                   check $<TARGET_FILE:${p}> ${copy} ${CMAKE_COMMAND} ${CMAKE_NM}
                   ${PROJECT_SOURCE_DIR}/cmake/QvCheckPlugin.cmake)
  set_tests_properties(ScreenBaseRTX_plugincheck_${p} PROPERTIES LABELS ScreenBaseRTX)
endforeach()
set_tests_properties(ScreenBaseRTX_plugincheck_paneTestBroken PROPERTIES PASS_REGULAR_EXPRESSION "not export: ASF_vPaint")
add_dependencies(ScreenBaseRTX_test paneTestBroken)

# The test host of the screen plug-ins' tests: ScreenHost with a recording main window (PluginHost).
add_library(ScreenHostRTX STATIC test/ScreenHost.cpp test/PluginHost.cpp test/ToolRun.cpp)
target_include_directories(ScreenHostRTX PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/test)
target_link_libraries(ScreenHostRTX PUBLIC ScreenBaseRTX asf_testlog GTest::gtest Qt6::Test)

# The recording paint device of the drawing tests (the ladder library's and the toolkit's): a static
# library, so that any test target links it.
add_library(PaintRecorder STATIC ${CMAKE_CURRENT_SOURCE_DIR}/test/PaintRecorder.cpp)
target_include_directories(PaintRecorder PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/test)
target_link_libraries(PaintRecorder PUBLIC Qt6::Gui)
