// Writing G-code tables as the rows a dialect accepts: the integer table is expanded at compile time to
// one entry per G number, every number without a row getting the empty entry (group 255, all else 0);
// the modal-group table to its 32 groups, every group without a row unused (kind 0, all else 0).
// Rows out of order, twice, or beyond the table stop the compilation.
#pragma once

#include "EXE_TGCodeTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace DIA {

struct TGRow {
    std::uint8_t ucCode;
    std::uint8_t ucGroup;
    std::uint8_t ucMotion;
    std::uint8_t ucAxis;
    std::uint16_t usAction;
};

struct TGroupRow {
    std::uint8_t ucGroup;
    std::uint8_t ucKind;
    std::uint8_t ucParam;
    std::uint16_t usDftAction;
    double dDftValue;
};

template <std::size_t Cnt, std::size_t R>
constexpr std::array<EXE_TGCodeEntry, Cnt> taExpandCodes(const TGRow (&rows)[R]) {
    std::array<EXE_TGCodeEntry, Cnt> a{};
    for (auto& e : a)
        e = {EXE_kNoGroup, 0, 0, 0};
    int prev = -1;
    for (const auto& r : rows) {
        if (r.ucCode >= Cnt) throw "G-code table: code beyond the count";
        if (static_cast<int>(r.ucCode) <= prev) throw "G-code table: rows out of order";
        if (r.ucGroup == EXE_kNoGroup) throw "G-code table: a row without a group";
        prev = r.ucCode;
        a[r.ucCode] = {r.ucGroup, r.ucMotion, r.ucAxis, r.usAction};
    }
    return a;
}

template <std::size_t R>
constexpr std::array<EXE_TModalGroupEntry, EXE_kModalGroupCnt> taExpandGroups(const TGroupRow (&rows)[R]) {
    std::array<EXE_TModalGroupEntry, EXE_kModalGroupCnt> a{};
    for (auto& e : a)
        e = {EXE_GK_UNUSED, 0, 0, 0.0};
    int prev = 0; // group 0 is unused in every dialect
    for (const auto& r : rows) {
        if (r.ucGroup >= EXE_kModalGroupCnt) throw "modal-group table: group beyond 31";
        if (static_cast<int>(r.ucGroup) <= prev) throw "modal-group table: rows out of order";
        prev = r.ucGroup;
        a[r.ucGroup] = {r.ucKind, r.ucParam, r.usDftAction, r.dDftValue};
    }
    return a;
}

template <std::size_t R> constexpr bool bAscending(const EXE_TDecGCodeEntry (&rows)[R]) {
    for (std::size_t i = 1; i < R; ++i)
        if (!(rows[i - 1].dValue < rows[i].dValue)) return false;
    return true;
}

} // namespace DIA
