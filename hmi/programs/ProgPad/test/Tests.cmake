# Tests of the editor library: the byte round trip and the bookmarks on their own, the editor on the plug-in
# test host (offscreen), and a program saved by the editor run by the installation's nc-records.
qv_test(ProgPad_test LABEL ProgPad
        SOURCES ${PROJECT_SOURCE_DIR}/hmi/base/test/ScreenBase_main.cpp test/pe_parts_test.cpp
                test/pe_view_test.cpp test/pe_main_test.cpp
        LINKS ProgPad ScreenHostRTX
        ENV QV_INSTALL=${QV_ROOT}/ PE_PICTURES=${CMAKE_BINARY_DIR}/tests/ProgPad_pictures/)
set_target_properties(ProgPad_test PROPERTIES INSTALL_RPATH "${QV_ROOT};${CMAKE_BINARY_DIR}/tests/ScreenBase_plugins")
target_include_directories(ProgPad_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/test)
# The end-to-end test runs the installation's nc-records on the default machine's parameter file.
add_dependencies(ProgPad_test nc-records machine-data)
