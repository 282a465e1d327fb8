#include "LadderLive.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <cctype>
#include <set>

namespace {

namespace L = MAP_Layout;

constexpr std::size_t kSystemWords = L::kSMapBytes / sizeof(std::uint32_t);
constexpr std::size_t kBackupWords = L::kBMapBytes / sizeof(std::uint32_t);
static_assert(L::kwSysEnd <= static_cast<int>(kSystemWords) && L::kwBakEnd <= static_cast<int>(kBackupWords));

enum class Map { System, Backup };
// One row per area: letters, its numbers, where its word n lies, and whether a bit part selects a bit.
struct Area {
    const char* letters;
    int first, count; // numbers first .. first + count - 1
    Map map;
    int word; // word of number `first`
    bool bits;
};
constexpr Area kAreas[] = {
    {"X", 0, L::kXWords, Map::System, L::kwX, true},
    {"Y", 0, L::kYWords, Map::System, L::kwY, true},
    {"G", 0, L::kGWords, Map::System, L::kwG, true},
    {"F", 0, L::kFWords, Map::System, L::kwF, true},
    {"R", 0, L::kRSysWords, Map::System, L::kwR, true},
    {"R", L::kRKeepFirst, L::kRLast - L::kRKeepFirst + 1, Map::Backup, L::kwRKeep + L::kRKeepFirst, true},
    {"T", 0, L::kTWords, Map::Backup, L::kwT, false},
    {"C", 0, L::kCWords, Map::Backup, L::kwC, false},
    {"D", 0, L::kDWords, Map::Backup, L::kwD, false},
};
constexpr long kNumberMax = 65535; // an address number is 16 bits
constexpr int kBitMax = 31;

} // namespace

LadderLiveStates::LadderLiveStates()
    : current_(static_cast<std::size_t>(kSlotColumns) * kSlotRows, 0),
      previous_(static_cast<std::size_t>(kSlotColumns) * kSlotRows, 0) {}

std::optional<std::int32_t> LadderLiveStates::read(const std::string& text) const {
    std::size_t i = 0;
    std::string letters;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        letters += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    if (letters.empty() || i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > kNumberMax) return std::nullopt;
    }
    int bit = -1;
    if (i < text.size() && text[i] == '.') {
        bit = 0;
        for (++i; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            bit = bit * 16 + (std::isdigit(static_cast<unsigned char>(text[i]))
                                  ? text[i] - '0'
                                  : std::toupper(text[i]) - 'A' + 10);
            if (bit > kBitMax) return std::nullopt;
        }
    }
    for (const Area& a : kAreas) {
        if (letters != a.letters || n < a.first || n >= a.first + a.count) continue;
        const std::uint32_t* map = a.map == Map::System ? system_ : backup_;
        if (map == nullptr) return std::nullopt;
        const std::size_t word = static_cast<std::size_t>(a.word + (n - a.first));
        const std::uint32_t v = MAP_Atomic::ulLoad(map[word]);
        if (a.bits && bit >= 0) return static_cast<std::int32_t>((v >> bit) & 1u);
        return static_cast<std::int32_t>(v);
    }
    return std::nullopt;
}

int LadderLiveStates::slot(int col, int row) {
    if (col < 0 || col >= kSlotColumns || row < 0) return -1;
    return col * kSlotRows + row % kSlotRows;
}

bool LadderLiveStates::record(int s, std::int32_t value) {
    if (s < 0) return false;
    const std::size_t k = static_cast<std::size_t>(s);
    current_[k] = value;
    const bool changed = previous_[k] != value;
    previous_[k] = value;
    return changed;
}

bool LadderLiveStates::pass(LadderGridEdit& edit, int firstRow, int rows, bool reset, bool& rowsLocked,
                            const std::function<void()>& invalidate) {
    rowsLocked = true;
    if (system_ == nullptr && backup_ == nullptr) return false;
    const LadderGrid& g = edit.grid();
    bool changed = false;
    std::set<const DummyObject*> seen;
    for (int r = std::max(firstRow, 0); r < std::min(firstRow + rows, g.rows()); ++r)
        for (int c = 0; c < g.columns(); ++c) {
            DummyObject* o = g.get(c, r);
            if (o == nullptr || !seen.insert(o).second) continue;
            if (auto* e = dynamic_cast<LadderEdgeEnt*>(o); e != nullptr && (e->isContact() || e->isCoil())) {
                const std::int32_t v = read(e->address.text()).value_or(0);
                const int on = reset ? 0 : ((v != 0) != (e->notFlag != 0) ? 1 : 0);
                e->live = on;
                changed = record(slot(c, r), on) || changed;
            } else if (auto* f = dynamic_cast<LadderFuncEnt*>(o)) {
                const std::vector<std::string> texts = f->operandTexts();
                f->liveValue.resize(texts.size(), 0);
                f->liveColour.resize(texts.size(), -1);
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const std::int32_t v = read(texts[i]).value_or(0);
                    f->liveValue[i] = v;
                    f->liveColour[i] = reset ? -1 : static_cast<int>(kLiveColour);
                    changed = record(slot(f->col + static_cast<int>(i), f->row), v) || changed;
                }
            }
        }
    if (changed && invalidate) invalidate();
    return changed;
}
