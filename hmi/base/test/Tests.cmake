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
    test/BuiltinHost.cpp
    test/Param_test.cpp
    test/Diag_test.cpp
    test/Sercos_test.cpp
    test/Tab_test.cpp)

foreach(build ScreenBaseRTX ScreenBase)
  qv_test(${build}_test LABEL ${build}
          SOURCES ${SB_TEST_SOURCES}
          LINKS ${build} asf_testlog PaintAid DiskAid Qt6::Test
          ENV SB_TEST_PLUGINS=${SB_TEST_ROOT}/ SB_FIXTURES=${CMAKE_CURRENT_SOURCE_DIR}/test/fixtures/)
  target_include_directories(${build}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set_target_properties(${build}_test PROPERTIES INSTALL_RPATH "${QV_ROOT};${SB_TEST_ROOT}")
  add_dependencies(${build}_test ${SB_TEST_PLUGINS})
endforeach()

# Every plug-in of the installation root loads and exports what the loader binds.
qv_test(ScreenBaseRTX_rootplugins_test LABEL ScreenBaseRTX
        SOURCES test/RootPlugins_test.cpp LINKS ScreenBaseRTX ${CMAKE_DL_LIBS})
