// Builds ladder programs for the executor's tests: level-1 steps, END1, level-2 steps, END2, with the
// label, subroutine and level-2 tables the loader would make.
#pragma once

#include "MapLayout.h"
#include "PLC_CExec.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace plctest {

inline TPLCLdrData basic(std::uint8_t code, std::uint8_t area, std::uint16_t number, std::uint8_t bit) {
    return TPLCLdrData{kPLCKindBasic,
                       code,
                       area,
                       {static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)},
                       bit};
}
// A constant operand.
inline TPLCLdrData k(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return TPLCLdrData{0x41,
                       kOperandConst1,
                       static_cast<std::uint8_t>(u),
                       {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16)},
                       static_cast<std::uint8_t>(u >> 24)};
}
// A word operand (also a number operand: timer, counter, label, subroutine).
inline TPLCLdrData w(std::uint8_t area, std::uint16_t number, std::uint8_t bit = 0) {
    return TPLCLdrData{0x41,
                       0,
                       area,
                       {static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8)},
                       bit};
}
inline TPLCLdrData n(std::uint16_t number) {
    return w(0, number);
}

// The condition relay: R100 bit 0 is ACT, bit 1 RST, bits 2-4 the further inputs; R101 bit 0 the coil.
inline constexpr std::uint16_t kCondRelay = 100;
inline constexpr std::uint16_t kCoilRelay = 101;

struct Ladder {
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};

    Ladder& add(TPLCLdrData s) {
        steps.push_back(s);
        return *this;
    }
    Ladder& func(std::uint8_t code, std::initializer_list<TPLCLdrData> ops = {}) {
        steps.push_back(TPLCLdrData{kPLCKindFunc, code, 0, {0, 0}, 0});
        for (const auto& o : ops)
            steps.push_back(o);
        return *this;
    }
    // Pushes the condition bits count-1 .. 0 of the condition relay, so that bit 0 ends up as ACT.
    Ladder& conds(int count) {
        for (int b = count - 1; b >= 0; --b)
            add(basic(b == count - 1 ? kRead : kReadStack, kAreaR, kCondRelay, static_cast<std::uint8_t>(b)));
        return *this;
    }
    Ladder& coil() { return add(basic(kWrite, kAreaR, kCoilRelay, 0)); }
    Ladder& label(std::uint16_t number) {
        run.lLabel[number] = static_cast<std::int32_t>(steps.size());
        return func(kJumpLabel, {n(number)});
    }
    Ladder& sub(std::uint16_t number) {
        run.lSub[number] = static_cast<std::int32_t>(steps.size());
        return func(kSubCallStart, {n(number)});
    }
    Ladder& end1() {
        func(kEndLevel1);
        run.lLevel2Start = static_cast<std::int32_t>(steps.size());
        return *this;
    }
    Ladder& end2() { return func(kEndLevel2); }
};

// An executor over private maps.
struct Machine {
    std::unique_ptr<MAP_TData> map = std::make_unique<MAP_TData>();
    std::unique_ptr<MAP_TBData> bmap = std::make_unique<MAP_TBData>();
    Ladder ladder;
    CPLCExec exec;

    void load(const Ladder& l) {
        ladder = l;
        exec.InitExec(ladder.steps.data(), &ladder.run, map.get(), bmap.get(),
                      static_cast<std::uint32_t>(ladder.steps.size()));
    }
    void cycle() {
        exec.RunExecLevel1(0);
        exec.RunExecLevel2(0);
    }
    std::uint32_t& sysInt(std::size_t byte) {
        return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(map.get()) + byte);
    }
    std::uint32_t& error() { return sysInt(MAP_Layout::kbPLCError); }
    std::uint32_t& failStep() { return sysInt(MAP_Layout::kbPLCFailStep); }
    std::uint32_t& arith() { return sysInt(MAP_Layout::kbPLCArith); }
    std::uint32_t& R(int i) { return i < 1024 ? map->ulR[i] : bmap->ulRKeep[i - 1024]; }
    std::int32_t D(int i) const { return static_cast<std::int32_t>(bmap->ulD[i]); }
    void setD(int i, std::int32_t v) { bmap->ulD[i] = static_cast<std::uint32_t>(v); }
    void conds(std::uint32_t bits) { R(kCondRelay) = bits; }
    bool coil() { return (R(kCoilRelay) & 1) != 0; }
};

} // namespace plctest
