# Tests of the frame, on the plug-in test host.
qv_test(ScreenFrame_test LABEL ScreenFrame
        SOURCES ${PROJECT_SOURCE_DIR}/hmi/base/test/ScreenBase_main.cpp test/scf_test.cpp
        LINKS ScreenFrame ScreenHostRTX)
# The test host's call log lives beside the HMI base's test plug-ins.
set(SCF_TEST_RPATH "${QV_ROOT};${CMAKE_BINARY_DIR}/tests/ScreenBase_plugins" CACHE INTERNAL "")
set_target_properties(ScreenFrame_test PROPERTIES INSTALL_RPATH "${SCF_TEST_RPATH}")
