// Runs a program text through a whole channel of a family, for the channel's tests: the records it gives
// and how the run ended.
#pragma once

#include "NCR_CChannel.h"
#include "PG_TAutoFIFO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

struct NCR_TTestRun {
    NCR_TResult tResult;
    std::vector<PG_TAutoFIFO> vRecords;
    bool bSetUp = false;
    // The records of one program line.
    std::vector<PG_TAutoFIFO> vLine(int line) const {
        std::vector<PG_TAutoFIFO> out;
        for (const PG_TAutoFIFO& r : vRecords)
            if (r.nLine == line) out.push_back(r);
        return out;
    }
};

// The program text as PROG.nc of a fresh folder, run in the family `dialect` ("" the default one).
inline NCR_TTestRun NCR_tRunProgram(const std::string& text, const std::string& dialect = "") {
    NCR_TTestRun out;
    char pattern[] = "/tmp/ncr_run_XXXXXX";
    if (!mkdtemp(pattern)) return out;
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "PROG.nc") << text;
    NCR_TOptions options;
    options.sProgram = (dir / "PROG.nc").string();
    if (!dialect.empty()) options.sDialect = dialect;
    {
        NCR_CChannel channel;
        std::string message;
        out.bSetUp = channel.NCR_bSetUp(options, message);
        EXPECT_TRUE(out.bSetUp) << message;
        if (out.bSetUp)
            out.tResult = channel.NCR_tRun([&](const PG_TAutoFIFO& rec) { out.vRecords.push_back(rec); },
                                           std::chrono::seconds(60));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}
