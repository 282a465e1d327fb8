// The reader's fuzz entry on a bounded corpus under the sanitizers: random step files (kinds and codes
// drawn from the ones the reader knows, so that the replay reaches its deep paths) and random symbol text.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(LadderReaderCorpus, RandomFilesReadCleanly) {
    std::mt19937 rng(20270101);
    const std::uint8_t kinds[] = {0, 128, 129, 130, 7};
    const std::uint8_t codes[] = {1,  2,  3, 4,  5,  6,  7,  8, 20, 21,  30,  31,
                                  32, 33, 0, 47, 56, 12, 55, 1, 2,  144, 129, 250};
    for (int run = 0; run < 300; ++run) {
        std::vector<std::uint8_t> in;
        const std::size_t steps = rng() % 60;
        in.push_back(static_cast<std::uint8_t>((4 + steps * 6 + 7) / 8));
        for (int k = 0; k < 4; ++k)
            in.push_back(static_cast<std::uint8_t>(rng()));
        for (std::size_t s = 0; s < steps; ++s) {
            in.push_back(kinds[rng() % std::size(kinds)]);
            in.push_back(codes[rng() % std::size(codes)]);
            for (int k = 0; k < 4; ++k)
                in.push_back(static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : rng() % 8));
        }
        const char text[] = "X1.3\t,A,B,C\n1\t,NET,c\n,,,\n\t\nD70000,x\n7.ZZ,\n";
        for (std::size_t k = 0; k < rng() % sizeof text; ++k)
            in.push_back(static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : text[k]));
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
}
