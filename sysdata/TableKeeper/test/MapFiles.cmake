# The map files: their further sources in both builds, and their tests.
foreach(build TableKeeperRTX TableKeeper)
  target_sources(${build} PRIVATE src/MAP_MapFileIo.cpp src/MAP_MapFileMessages.cpp)
endforeach()
# The card's battery-backed RAM is reached at its physical address (qv::rt::mapPhysical) in both builds.
target_link_libraries(TableKeeper PRIVATE qvrt)

qv_test(TableKeeperRTX_mapfiles_test LABEL TableKeeperRTX
        SOURCES test/MapFiles_test.cpp test/MapFilesLegacy_test.cpp test/MapFilesSafety_test.cpp
        LINKS TableKeeperRTX qvrt qvsim)
qv_test(TableKeeper_mapfiles_test LABEL TableKeeper
        SOURCES test/MapFilesPlain_test.cpp test/MapFilesSafety_test.cpp
        LINKS TableKeeper qvrt)
