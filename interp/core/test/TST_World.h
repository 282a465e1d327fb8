// The maps, the output ring and the error reporter an interpreter channel works on, for the tests.
#pragma once

#include "ERR_CIPR.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "MCR_CMcrMnger.h"
#include "PG_AFQueLayout.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct TST_World {
    explicit TST_World(unsigned char path = 0, unsigned char graphics = 0)
        : map(std::make_unique<MAP_TData>()), bmap(std::make_unique<MAP_TBData>()),
          ring(PG_AFQueLayout::kBytes + 8), err(map.get(), bmap.get(), graphics, path),
          mcr(map.get(), bmap.get(), graphics, ringPtr(), &reset, path, &err) {
        mcr.MCR_vSetSleep(&TST_World::sleepHook, this);
    }

    PG_TAFQue* ringPtr() { return reinterpret_cast<PG_TAFQue*>(ring.data()); }
    double& sys(int index) { return reinterpret_cast<double*>(map.get())[index]; }
    double& bak(int index) { return reinterpret_cast<double*>(bmap.get())[index]; }
    std::uint32_t& word(std::size_t byte) {
        return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(map.get()) + byte);
    }
    std::uint8_t& byte(std::size_t b) { return reinterpret_cast<std::uint8_t*>(map.get())[b]; }
    std::int32_t& ringIndex(std::size_t b) { return PG_AFQueLayout::rnField(ringPtr(), b); }
    std::uint8_t& ringByte(std::size_t b) { return PG_AFQueLayout::rucField(ringPtr(), b); }

    // Every wait of the manager calls this instead of sleeping: it counts the polls and runs what the
    // test wants to happen meanwhile (the shell serving a request, the interpolator finishing...).
    static void sleepHook(void* ctx, unsigned) {
        auto* w = static_cast<TST_World*>(ctx);
        ++w->polls;
        if (w->onPoll) w->onPoll(*w);
    }

    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<MAP_TBData> bmap;
    std::vector<std::uint8_t> ring;
    int reset = 0;
    ERR_CIPR err;
    MCR_CMcrMnger mcr;
    int polls = 0;
    void (*onPoll)(TST_World&) = nullptr;
};
