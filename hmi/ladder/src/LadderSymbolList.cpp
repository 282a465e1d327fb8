/*
 * Keeps the texts (symbol, relay, coil) stored for ladder addresses and picks the one or two lines
 * to show for an address. arrival_ owns the entries in the order they came, while ordered_ holds
 * plain pointers to the same entries, so whatever adds or removes an entry has to touch both
 * lists. Look-ups walk arrival_ from the front and the first match wins. set updates an address
 * already present and inserts a new one by sort order; append does neither and leaves uniqueness
 * and order to its caller.
 */
#include "LadderSymbolList.h"

#include "LadderDefs.h"

#include <algorithm>
#include <tuple>

namespace {

// Numbers compare as numbers, not as text: with equal words and letters, X2 sorts ahead of X10.
bool before(const LadderAddress& a, const LadderAddress& b) {
    return std::make_tuple(a.word, a.letters, a.number, a.bit) <
           std::make_tuple(b.word, b.letters, b.number, b.bit);
}

} // namespace

void LadderSymbolList::clear() {
    ordered_.clear();
    arrival_.clear();
}

const LadderSymbolEnt* LadderSymbolList::find(const LadderAddress& a) const {
    for (const auto& e : arrival_)
        if (e->address.packed() == a.packed()) return e.get();
    return nullptr;
}

LadderSymbolEnt* LadderSymbolList::findMutable(const LadderAddress& a) {
    return const_cast<LadderSymbolEnt*>(find(a));
}

const LadderSymbolEnt* LadderSymbolList::findText(const std::string& text) const {
    for (const auto& e : arrival_)
        if (!text.empty() && e->address.text() == text) return e.get();
    return nullptr;
}

void LadderSymbolList::set(const LadderAddress& a, const std::string& symbol, const std::string& relay,
                           const std::string& coil) {
    if (LadderSymbolEnt* e = findMutable(a)) {
        e->symbol = symbol, e->relay = relay, e->coil = coil;
        return;
    }
    arrival_.push_back(std::make_unique<LadderSymbolEnt>(LadderSymbolEnt{a, symbol, relay, coil}));
    LadderSymbolEnt* e = arrival_.back().get();
    // Stops at the first entry that sorts after the new one: with numbers 1 and 5 present, 3 goes
    // in front of 5. If none does, at is end() and the entry goes last.
    const auto at = std::find_if(ordered_.begin(), ordered_.end(),
                                 [&](const LadderSymbolEnt* x) { return before(a, x->address); });
    ordered_.insert(at, e);
}

void LadderSymbolList::removeEntry(const LadderSymbolEnt* e) {
    // The plain pointers go first, because erasing from arrival_ frees the entry. The caller's e
    // dangles afterwards.
    ordered_.erase(std::remove(ordered_.begin(), ordered_.end(), e), ordered_.end());
    arrival_.erase(
        std::remove_if(arrival_.begin(), arrival_.end(), [&](const auto& p) { return p.get() == e; }),
        arrival_.end());
}

void LadderSymbolList::setOrRemove(const LadderAddress& a, const std::string& symbol,
                                   const std::string& relay, const std::string& coil) {
    // Three empty texts mean removal, so no blank entry is stored this way; an address without an
    // entry is left alone.
    if (symbol.empty() && relay.empty() && coil.empty()) {
        if (const LadderSymbolEnt* e = find(a)) removeEntry(e);
        return;
    }
    set(a, symbol, relay, coil);
}

void LadderSymbolList::append(const LadderAddress& a, const std::string& symbol, const std::string& relay,
                              const std::string& coil) {
    arrival_.push_back(std::make_unique<LadderSymbolEnt>(LadderSymbolEnt{a, symbol, relay, coil}));
    ordered_.push_back(arrival_.back().get());
}

int LadderSymbolList::symbol(const LadderAddress& a, std::string& out) const {
    const LadderSymbolEnt* e = find(a);
    // out is overwritten on a miss too. Only the result tells an entry with an empty text (1) from
    // no entry (0).
    out = e != nullptr ? e->symbol : "";
    return e != nullptr ? 1 : 0;
}
int LadderSymbolList::relay(const LadderAddress& a, std::string& out) const {
    const LadderSymbolEnt* e = find(a);
    out = e != nullptr ? e->relay : "";
    return e != nullptr ? 1 : 0;
}
int LadderSymbolList::coil(const LadderAddress& a, std::string& out) const {
    const LadderSymbolEnt* e = find(a);
    out = e != nullptr ? e->coil : "";
    return e != nullptr ? 1 : 0;
}

void LadderSymbolList::displayTexts(const LadderAddress& a, std::size_t width, std::string& line1,
                                    std::string& line2) const {
    const LadderSymbolEnt* e = find(a);
    const std::string text = a.text();
    if (e == nullptr) {
        line1 = LadderCut(text, width);
        line2.clear();
        return;
    }
    std::string candidate;
    // With both flags set the relay text replaces the symbol, even when the relay text is empty.
    if (options & kLadderShowSymbol) candidate = e->symbol;
    if (options & kLadderShowRelay) candidate = e->relay;
    if (options & kLadderShowAddress) {
        line1 = text;
        line2 = options == kLadderShowAddress ? "" : candidate;
    } else {
        // With symbol "START" and only kLadderShowSymbol set, line1 is "START"; an empty text
        // falls back to the address, so the line is not blank.
        line1 = candidate.empty() ? text : candidate;
        line2.clear();
    }
    line1 = LadderCut(line1, width);
    line2 = LadderCut(line2, width);
}
