# Tests of the frame, on the plug-in test host.
qv_test(ScreenFrame_test LABEL ScreenFrame
        SOURCES ${PROJECT_SOURCE_DIR}/hmi/base/test/ScreenBase_main.cpp test/scf_test.cpp
        LINKS ScreenFrame ScreenHostRTX)
# The test host's call log lives beside the HMI base's test plug-ins.
set(SCF_TEST_RPATH "${QV_ROOT};${CMAKE_BINARY_DIR}/tests/ScreenBase_plugins" CACHE INTERNAL "")
# The plug-ins' tests' own helpers (scf_WriteRecorder.h).
set(SCF_TEST_INCLUDE "${CMAKE_CURRENT_SOURCE_DIR}/test" CACHE INTERNAL "")
set_target_properties(ScreenFrame_test PROPERTIES INSTALL_RPATH "${SCF_TEST_RPATH}")

# The contract: a test plug-in that calls every service the screens use (beside the test, never in the
# installation root).
set(SCF_CONTRACT_DIR ${CMAKE_BINARY_DIR}/tests/ScreenFrame_contract)
qv_plugin(paneTestContract SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test/ContractPlugin.cpp
          LINKS BlockFeederRTX SerialLink util OUTPUT_DIR ${SCF_CONTRACT_DIR})
qv_test(ScreenFrame_contract_test LABEL ScreenFrame
        SOURCES ${PROJECT_SOURCE_DIR}/hmi/base/test/ScreenBase_main.cpp test/contract_test.cpp
        LINKS ScreenHostRTX ${CMAKE_DL_LIBS} ENV SCF_CONTRACT_DIR=${SCF_CONTRACT_DIR}/)
set_target_properties(ScreenFrame_contract_test PROPERTIES INSTALL_RPATH "${SCF_TEST_RPATH}")
add_dependencies(ScreenFrame_contract_test paneTestContract)
