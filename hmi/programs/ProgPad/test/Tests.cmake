# Tests of the editor library: the byte round trip, the bookmarks and the file rules on their own.
qv_test(ProgPad_test LABEL ProgPad
        SOURCES ${PROJECT_SOURCE_DIR}/hmi/base/test/ScreenBase_main.cpp test/pe_parts_test.cpp
        LINKS ProgPad ScreenHostRTX)
# The test host's call log lives beside the HMI base's test plug-ins.
set_target_properties(ProgPad_test PROPERTIES INSTALL_RPATH "${QV_ROOT};${CMAKE_BINARY_DIR}/tests/ScreenBase_plugins")
