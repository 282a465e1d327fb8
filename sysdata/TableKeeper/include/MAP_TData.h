// The system map: the one block (shared block "SMAP", 672776 bytes) through which every process of the
// control exchanges machine parameters, PLC signals, positions, modes, program names and status.
//
// The block is shared between separately built processes, so this struct is a format: fixed-width types
// only, every member at a fixed byte, no padding. All members sit at their natural alignment (the string
// area starts at an odd byte but holds only chars), so no packing pragma is needed and std::atomic_ref may
// be used on every word and double. Named offsets and index helpers for single fields are in MapLayout.h.
#pragma once

#include <cstddef>
#include <cstdint>

struct MAP_TData {
    // PLC signal words (32-bit). G and F hold four blocks of 1000 words: blocks 0-2 belong to the paths,
    // block 3 to no path.
    std::uint32_t ulX[256];  // X0-X255: PLC inputs
    std::uint32_t ulY[256];  // Y0-Y255: PLC outputs
    std::uint32_t ulG[4000]; // PLC-to-NC signals, block b = G 1000b .. 1000b+999
    std::uint32_t ulF[4000]; // NC-to-PLC signals, block b = F 1000b .. 1000b+999
    std::uint32_t ulR[1024]; // internal relays R0-R1023 (R1024-R2047 are in the backup map)

    // Persistent parameter blocks (map kinds 0-5), kept in the parameter map file.
    double dKind0[3][2000];  // per path
    double dKind1[3][500];   // per path
    double dKind2[3][10000]; // per path
    double dKind3[3][2000];  // per path
    double dKind4[3][2000];  // macro variables, per path
    double dKind5[32][500];  // axis parameter blocks, per machine axis

    // Volatile areas, cleared whenever the parameter map file is loaded.
    double dPathRun[3][2000];      // path runtime blocks
    double dLocalMcr[3][10][100];  // local macro variables: path, call level, variable
    double dRuntime[300];          // runtime area (doubles 79268-79567)
    double dShell[3000];           // shell exchange area (doubles 79568-82567)
    std::uint8_t ucStop[4];        // process stop bytes: interpreter, position loop, interpolator, PLC
    std::uint8_t ucReady[4];       // process ready bytes, same order: 1 running, 255 failed or ended
    std::uint8_t ucStartGate;      // 0 while starting, 1 once the shell has finished starting
    std::uint8_t ucReserved1[3];   //
    std::uint32_t ulCardBase;      // motion card base address
    std::uint32_t ulCard2Base;     // second card address
    std::uint32_t ulCardBackupRam; // physical address of the card's battery-backed RAM
    std::uint32_t ulBoardMem;      // board memory address
    std::uint8_t ucCardIrq;        // interrupt line of the motion card

    // Strings: NUL-terminated UTF-8 in fixed capacities.
    char szSysRoot[400];         // installation root, ends with '/'; set at every load
    char szLadderPath[400];      // full path of the PLC ladder program (shell, ladder screen)
    char szMapFile[400];         // full path of the parameter map file; set at every load
    char szAxisName[32][30];     // map kind 8
    char szMachName[30];         // map kind 9
    char szNCPath[3][400];       // NC program directory per path
    char szAlmBlk[3][200];       // alarm block text per path
    char szMainProg[3][200];     // main program name per path
    char szSubProg[3][200];      // current program name per path (main or called)
    char szMDIProg[3][200];      // MDI program name per path
    char szSeqProg[3][10][200];  // program sequence per path: 10 names
    char szDataPath[400];        // HMI data directory: root + "Data/KOR/" or "Data/ENG/"
    char szLang[10];             // "KOR" or "ENG"
    std::uint8_t ucPosOverrun;   // position-loop overrun flag
    std::uint8_t ucReserved2[2]; //
};

static_assert(sizeof(MAP_TData) == 672776);
static_assert(offsetof(MAP_TData, ulX) == 0);
static_assert(offsetof(MAP_TData, ulY) == 1024);
static_assert(offsetof(MAP_TData, ulG) == 2048);
static_assert(offsetof(MAP_TData, ulF) == 18048);
static_assert(offsetof(MAP_TData, ulR) == 34048);
static_assert(offsetof(MAP_TData, dKind0) == 38144);
static_assert(offsetof(MAP_TData, dKind1) == 86144);
static_assert(offsetof(MAP_TData, dKind2) == 98144);
static_assert(offsetof(MAP_TData, dKind3) == 338144);
static_assert(offsetof(MAP_TData, dKind4) == 386144);
static_assert(offsetof(MAP_TData, dKind5) == 434144);
static_assert(offsetof(MAP_TData, dPathRun) == 562144);
static_assert(offsetof(MAP_TData, dLocalMcr) == 610144);
static_assert(offsetof(MAP_TData, dRuntime) == 634144);
static_assert(offsetof(MAP_TData, dShell) == 636544);
static_assert(offsetof(MAP_TData, ucStop) == 660544);
static_assert(offsetof(MAP_TData, ucReady) == 660548);
static_assert(offsetof(MAP_TData, ucStartGate) == 660552);
static_assert(offsetof(MAP_TData, ucReserved1) == 660553);
static_assert(offsetof(MAP_TData, ulCardBase) == 660556);
static_assert(offsetof(MAP_TData, ulCard2Base) == 660560);
static_assert(offsetof(MAP_TData, ulCardBackupRam) == 660564);
static_assert(offsetof(MAP_TData, ulBoardMem) == 660568);
static_assert(offsetof(MAP_TData, ucCardIrq) == 660572);
static_assert(offsetof(MAP_TData, szSysRoot) == 660573);
static_assert(offsetof(MAP_TData, szLadderPath) == 660973);
static_assert(offsetof(MAP_TData, szMapFile) == 661373);
static_assert(offsetof(MAP_TData, szAxisName) == 661773);
static_assert(offsetof(MAP_TData, szMachName) == 662733);
static_assert(offsetof(MAP_TData, szNCPath) == 662763);
static_assert(offsetof(MAP_TData, szAlmBlk) == 663963);
static_assert(offsetof(MAP_TData, szMainProg) == 664563);
static_assert(offsetof(MAP_TData, szSubProg) == 665163);
static_assert(offsetof(MAP_TData, szMDIProg) == 665763);
static_assert(offsetof(MAP_TData, szSeqProg) == 666363);
static_assert(offsetof(MAP_TData, szDataPath) == 672363);
static_assert(offsetof(MAP_TData, szLang) == 672763);
static_assert(offsetof(MAP_TData, ucPosOverrun) == 672773);
static_assert(offsetof(MAP_TData, ucReserved2) == 672774);
