// The backup map: what must survive a power failure (shared block "BMAP", 70192 bytes, or the motion card's
// battery-backed RAM). A format shared between processes and kept in the backup map file: fixed-width types
// only, every member at a fixed byte, no padding. Named offsets and index helpers are in MapLayout.h.
#pragma once

#include <cstddef>
#include <cstdint>

struct MAP_TBData {
    std::uint32_t ulT[512];      // timer words T0-T511
    std::uint32_t ulC[512];      // counter words C0-C511
    std::uint32_t ulD[4096];     // data registers D0-D4095
    std::uint32_t ulRKeep[1024]; // keep relays R1024-R2047
    double dKind6[3][1000];      // map kind 6: backup parameters per path
    double dKind7[3][500];       // map kind 7: backup parameters per path
    char szEvent[1200];          // the event journal's current text
    char szText600[4][600];      // four text areas
    char szText[6000];           // text area
    char szVersion[16];          // version mark "QV2.0\n\n" ("QV2.0" after a legacy conversion)
};

static_assert(sizeof(MAP_TBData) == 70192);
static_assert(offsetof(MAP_TBData, ulT) == 0);
static_assert(offsetof(MAP_TBData, ulC) == 2048);
static_assert(offsetof(MAP_TBData, ulD) == 4096);
static_assert(offsetof(MAP_TBData, ulRKeep) == 20480);
static_assert(offsetof(MAP_TBData, dKind6) == 24576);
static_assert(offsetof(MAP_TBData, dKind7) == 48576);
static_assert(offsetof(MAP_TBData, szEvent) == 60576);
static_assert(offsetof(MAP_TBData, szText600) == 61776);
static_assert(offsetof(MAP_TBData, szText600[1]) == 62376);
static_assert(offsetof(MAP_TBData, szText600[2]) == 62976);
static_assert(offsetof(MAP_TBData, szText600[3]) == 63576);
static_assert(offsetof(MAP_TBData, szText) == 64176);
static_assert(offsetof(MAP_TBData, szVersion) == 70176);
