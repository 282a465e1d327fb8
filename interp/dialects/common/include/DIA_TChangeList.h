// A dialect's G-code table written as its base dialect's table with a list of changes: rows added
// (the base has an empty entry there), removed (the code becomes the empty entry) or changed (both hold
// the code, with different fields). The same for modal-group tables, where "empty" is an unused group
// (kind 0, every field 0).
//
// A list that does not say what it does stops the compilation: adding a code the base already holds,
// removing one it lacks, "changing" a row to the fields it already has, rows out of order or beyond the
// table. szCodeFault/szGroupFault tell the fault of a list without throwing (null for a sound list).
#pragma once

#include "EXE_TGCodeTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace DIA {

enum class TChange : std::uint8_t { Add, Remove, Change };

struct TGChange {
    std::uint8_t ucCode;
    TChange eChange;
    std::uint8_t ucGroup = 0;
    std::uint8_t ucMotion = 0;
    std::uint8_t ucAxis = 0;
    std::uint16_t usAction = 0;
};

struct TGroupChange {
    std::uint8_t ucGroup;
    TChange eChange;
    std::uint8_t ucKind = 0;
    std::uint8_t ucParam = 0;
    std::uint16_t usDftAction = 0;
    double dDftValue = 0.0;
};

constexpr bool bEmptyCode(const EXE_TGCodeEntry& e) {
    return e.ucGroup == EXE_kNoGroup;
}
constexpr bool bSameCode(const EXE_TGCodeEntry& a, const EXE_TGCodeEntry& b) {
    return a.ucGroup == b.ucGroup && a.ucMotion == b.ucMotion && a.ucAxis == b.ucAxis &&
           a.usAction == b.usAction;
}
constexpr bool bEmptyGroup(const EXE_TModalGroupEntry& e) {
    return e.ucKind == EXE_GK_UNUSED && e.ucParam == 0 && e.usDftAction == 0 && e.dDftValue == 0.0;
}
constexpr bool bSameGroup(const EXE_TModalGroupEntry& a, const EXE_TModalGroupEntry& b) {
    return a.ucKind == b.ucKind && a.ucParam == b.ucParam && a.usDftAction == b.usDftAction &&
           a.dDftValue == b.dDftValue;
}

// The fault of a change list on a base table grown to Cnt entries (codes from the base's count on are
// empty), or null.
template <std::size_t Cnt, std::size_t N, std::size_t R>
constexpr const char* szCodeFault(const std::array<EXE_TGCodeEntry, N>& base, const TGChange (&changes)[R]) {
    if (Cnt < N) return "change list: the table cannot shrink";
    int prev = -1;
    for (const TGChange& c : changes) {
        if (c.ucCode >= Cnt) return "change list: code beyond the count";
        if (static_cast<int>(c.ucCode) <= prev) return "change list: rows out of order";
        prev = c.ucCode;
        const EXE_TGCodeEntry was = c.ucCode < N ? base[c.ucCode] : EXE_TGCodeEntry{EXE_kNoGroup, 0, 0, 0};
        const EXE_TGCodeEntry now{c.ucGroup, c.ucMotion, c.ucAxis, c.usAction};
        switch (c.eChange) {
        case TChange::Add:
            if (!bEmptyCode(was)) return "change list: adds a code the base already holds";
            if (bEmptyCode(now)) return "change list: adds an empty entry";
            break;
        case TChange::Remove:
            if (bEmptyCode(was)) return "change list: removes a code the base lacks";
            break;
        case TChange::Change:
            if (bEmptyCode(was)) return "change list: changes a code the base lacks";
            if (bEmptyCode(now)) return "change list: a change to an empty entry is a removal";
            if (bSameCode(was, now)) return "change list: changes a row to the fields it has";
            break;
        }
    }
    return nullptr;
}

template <std::size_t N, std::size_t R>
constexpr const char* szGroupFault(const std::array<EXE_TModalGroupEntry, N>& base,
                                   const TGroupChange (&changes)[R]) {
    int prev = 0; // group 0 is unused in every dialect
    for (const TGroupChange& c : changes) {
        if (c.ucGroup >= N) return "change list: group beyond 31";
        if (static_cast<int>(c.ucGroup) <= prev) return "change list: rows out of order";
        prev = c.ucGroup;
        const EXE_TModalGroupEntry& was = base[c.ucGroup];
        const EXE_TModalGroupEntry now{c.ucKind, c.ucParam, c.usDftAction, c.dDftValue};
        switch (c.eChange) {
        case TChange::Add:
            if (!bEmptyGroup(was)) return "change list: adds a group the base already uses";
            if (bEmptyGroup(now)) return "change list: adds an unused group";
            break;
        case TChange::Remove:
            if (bEmptyGroup(was)) return "change list: removes a group the base does not use";
            break;
        case TChange::Change:
            if (bEmptyGroup(was)) return "change list: changes a group the base does not use";
            if (bEmptyGroup(now)) return "change list: a change to an unused group is a removal";
            if (bSameGroup(was, now)) return "change list: changes a group to the fields it has";
            break;
        }
    }
    return nullptr;
}

// The base table with the changes, Cnt entries. consteval: a faulty list is a compile error.
template <std::size_t Cnt, std::size_t N, std::size_t R>
consteval std::array<EXE_TGCodeEntry, Cnt> taChangeCodes(const std::array<EXE_TGCodeEntry, N>& base,
                                                         const TGChange (&changes)[R]) {
    if (const char* fault = szCodeFault<Cnt>(base, changes)) throw fault;
    std::array<EXE_TGCodeEntry, Cnt> a{};
    for (std::size_t n = 0; n < Cnt; ++n)
        a[n] = n < N ? base[n] : EXE_TGCodeEntry{EXE_kNoGroup, 0, 0, 0};
    for (const TGChange& c : changes)
        a[c.ucCode] = c.eChange == TChange::Remove
                          ? EXE_TGCodeEntry{EXE_kNoGroup, 0, 0, 0}
                          : EXE_TGCodeEntry{c.ucGroup, c.ucMotion, c.ucAxis, c.usAction};
    return a;
}

// The first Cnt entries of a base table: a dialect whose count ends below its base's (the codes from
// Cnt on lie beyond it, whatever the base holds there).
template <std::size_t Cnt, std::size_t N>
consteval std::array<EXE_TGCodeEntry, Cnt> taFirstCodes(const std::array<EXE_TGCodeEntry, N>& base) {
    static_assert(Cnt <= N, "the first entries of a table cannot be more than it holds");
    std::array<EXE_TGCodeEntry, Cnt> a{};
    for (std::size_t n = 0; n < Cnt; ++n)
        a[n] = base[n];
    return a;
}

template <std::size_t N, std::size_t R>
consteval std::array<EXE_TModalGroupEntry, N> taChangeGroups(const std::array<EXE_TModalGroupEntry, N>& base,
                                                             const TGroupChange (&changes)[R]) {
    if (const char* fault = szGroupFault(base, changes)) throw fault;
    std::array<EXE_TModalGroupEntry, N> a = base;
    for (const TGroupChange& c : changes)
        a[c.ucGroup] = c.eChange == TChange::Remove
                           ? EXE_TModalGroupEntry{EXE_GK_UNUSED, 0, 0, 0.0}
                           : EXE_TModalGroupEntry{c.ucKind, c.ucParam, c.usDftAction, c.dDftValue};
    return a;
}

} // namespace DIA
