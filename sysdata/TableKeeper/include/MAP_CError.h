// The map-file error reporter: turns a map-file failure into the failure bit of the system map, where the
// PLC and the shell see it. It shows no message.
#pragma once

#include "MAP_TData.h"

class MAP_CError {
public:
    // Error codes
    static constexpr int kMapFileWrite = 0; // a map file cannot be opened for writing

    explicit MAP_CError(MAP_TData* tpMap);
    virtual ~MAP_CError();
    MAP_CError(const MAP_CError&) = delete;
    MAP_CError& operator=(const MAP_CError&) = delete;

    // Code 0 sets the map-file failure bit (bit 2 of F800 of path 0); other codes change nothing.
    void MAP_vSetError(int nCode);

private:
    MAP_TData* m_tpMap;
};
