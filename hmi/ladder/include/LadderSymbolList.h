// The symbol list of a program: per address a symbol, a relay comment (shown at contacts) and a coil
// comment, and the display options of those texts.
#pragma once

#include "LadderAddress.h"

#include <memory>
#include <string>
#include <vector>

struct LadderSymbolEnt {
    LadderAddress address;
    std::string symbol;
    std::string relay;
    std::string coil;
};

// Display options (bits).
enum ELadderSymbolOption : int {
    kLadderShowSymbol = 1,
    kLadderShowAddress = 2,
    kLadderShowRelay = 4,
};

class LadderSymbolList {
public:
    std::size_t size() const { return ordered_.size(); }
    // In list order: bit addresses before word addresses, then letters, number, bit.
    const LadderSymbolEnt& at(std::size_t i) const { return *ordered_[i]; }
    bool empty() const { return ordered_.empty(); }
    void clear();

    // First entry (in order of arrival) whose packed value equals the address's.
    const LadderSymbolEnt* find(const LadderAddress& a) const;
    const LadderSymbolEnt* findText(const std::string& text) const;
    void set(const LadderAddress& a, const std::string& symbol, const std::string& relay,
             const std::string& coil);
    // As set; when all three texts are empty the entry found is removed.
    void setOrRemove(const LadderAddress& a, const std::string& symbol, const std::string& relay,
                     const std::string& coil);
    // Appends without ordering (the file reader).
    void append(const LadderAddress& a, const std::string& symbol, const std::string& relay,
                const std::string& coil);

    int symbol(const LadderAddress& a, std::string& out) const;
    int relay(const LadderAddress& a, std::string& out) const;
    int coil(const LadderAddress& a, std::string& out) const;
    // The two display lines of a contact's address, each cut to `width` bytes.
    void displayTexts(const LadderAddress& a, std::size_t width, std::string& line1,
                      std::string& line2) const;

    int options = kLadderShowSymbol | kLadderShowAddress;

private:
    LadderSymbolEnt* findMutable(const LadderAddress& a);
    void removeEntry(const LadderSymbolEnt* e);
    std::vector<std::unique_ptr<LadderSymbolEnt>> arrival_;
    std::vector<LadderSymbolEnt*> ordered_;
};
