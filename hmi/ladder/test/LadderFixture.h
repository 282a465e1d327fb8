// A configuration folder for the ladder library's tests: the installation's definition files copied into a
// folder of the test's own (or fixture files written there), the configuration directory set to it, and
// the message hook recording what the library says and answering questions as the test chooses.
#pragma once

#include "LadderDefs.h"
#include "LadderGridEdit.h"
#include "LadderMessage.h"
#include "LadderProgram.h"
#include "LadderProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ladder_test {

namespace fs = std::filesystem;

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class LadderFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("rungstudio_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const char* defs = std::getenv("QV_PLC_DEFS");
        ASSERT_NE(defs, nullptr);
        for (const char* f : {"KLADDER.INI", "LADDRDEF.INI", "LCMDDEF.INI", "LFUNCDEF.TXT"})
            fs::copy_file(fs::path(defs) / f, fs::path(dir_) / f);
        ASSERT_GT(lvxSetProgramPath(dir_.c_str()), 0);
        // The process-wide command codes as the installation's file gives them.
        LadderReadCommandFile(dir_ + "/LCMDDEF.INI");
        lvxSetMessageHook([this](const std::string& text, const std::string& caption, int buttons) {
            messages_.push_back(caption.empty() ? text : caption + ": " + text);
            return buttons == kLadderButtonsYesNo ? answer_ : kLadderAnswerOk;
        });
    }
    void TearDown() override {
        lvxSetMessageHook(nullptr);
        fs::remove_all(dir_);
    }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    void append(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary | std::ios::app) << text;
    }

    std::string dir_;
    std::vector<std::string> messages_;
    int answer_ = kLadderAnswerNo;
};

// A step as the file holds it, and the bytes of a step list.
inline LadderStep step(std::uint8_t kind, std::uint8_t code, std::uint32_t value = 0) {
    return {kind, code, value};
}
inline std::uint32_t addr(std::uint8_t area, std::uint16_t number, std::uint8_t bit = 0) {
    return area | static_cast<std::uint32_t>(number) << 8 | static_cast<std::uint32_t>(bit) << 24;
}

// A grid with cells placed by the tests: contacts, coils, lines and boxes.
struct Cells {
    LadderGrid grid{kLadderColumns, 20};
    LadderProgram* program;

    std::shared_ptr<LadderEdgeEnt> put(int col, int row, int type, LadderEdgeKind kind,
                                       const std::string& text, std::uint8_t link = kLadderLinkLine) {
        auto e = std::make_shared<LadderEdgeEnt>(type, kind.code, kind.notFlag);
        LadderParseAddress(text, kLadderModeBasic, program->addressDefs, e->address);
        e->link = link;
        e->complete = 1;
        grid.set(col, row, e);
        return e;
    }
    void contact(int col, int row, const std::string& a, std::uint8_t link = kLadderLinkLine) {
        put(col, row, kLadderContact, kLadderEdgeRead, a, link);
    }
    void coil(int row, const std::string& a, LadderEdgeKind kind = kLadderEdgeWrite) {
        put(grid.coilColumn(), row, kLadderCoil, kind, a);
    }
    void line(int col, int row, std::uint8_t link = kLadderLinkLine) {
        auto l = LadderEdgeEnt::line();
        l->link = link;
        grid.set(col, row, l);
    }
    // Lines from `from` to `to` (inclusive) on a row.
    void lines(int from, int to, int row) {
        for (int c = from; c <= to; ++c)
            line(c, row);
    }
    // A function box at (col, row) with its operands (number operands as word addresses of the number area).
    std::shared_ptr<LadderFuncEnt> box(int col, int row, const std::string& name,
                                       const std::vector<std::string>& operands) {
        const LadderFuncDef* d = program->funcDefs.findName(name);
        EXPECT_NE(d, nullptr) << name;
        auto b = std::make_shared<LadderFuncEnt>();
        if (d == nullptr) return b;
        b->setDef(*d);
        b->col = col, b->row = row;
        for (std::size_t k = 0; k < operands.size() && k < b->operands.size(); ++k) {
            LadderOperand& o = b->operands[k];
            LadderParseAddress(operands[k], kLadderModeFunc, program->addressDefs, o);
            o.kind = kLadderOperandAddress;
        }
        for (int r = row; r < row + b->height(); ++r)
            for (int c = col; c < col + b->width(); ++c)
                grid.set(c, r, b);
        return b;
    }
};

// A contact or coil of an address, complete, for placing through the grid's algorithms.
inline std::shared_ptr<LadderEdgeEnt> edgeOf(const LadderProgram& program, int type, LadderEdgeKind kind,
                                             const std::string& text) {
    auto e = std::make_shared<LadderEdgeEnt>(type, kind.code, kind.notFlag);
    LadderParseAddress(text, kLadderModeBasic, program.addressDefs, e->address);
    e->complete = 1;
    return e;
}

// A program with every definition, a 20-row grid over it and the grid's algorithms; rungs made through them.
class LadderGridFolder : public LadderFolder {
protected:
    void SetUp() override {
        LadderFolder::SetUp();
        program.readDefinitions(LadderProgram::kLadderDefsAll);
    }
    std::shared_ptr<LadderEdgeEnt> edge(int type, LadderEdgeKind kind, const std::string& text) {
        return edgeOf(program, type, kind, text);
    }
    // A one-row rung at `row`: contact `in` in column 1, a line, coil `out`; checked.
    Head* series(int row, const std::string& in, const std::string& out) {
        Head* rung = program.rungAt(row);
        edit.placeEdge(rung, edge(kLadderContact, kLadderEdgeRead, in), 1, row);
        edit.horizontalRun(rung, row, 2, grid.coilColumn());
        edit.placeEdge(rung, edge(kLadderCoil, kLadderEdgeWrite, out), grid.coilColumn(), row);
        edit.check(*rung);
        return rung;
    }
    LadderProgram program;
    LadderGrid grid{kLadderColumns, 20};
    LadderGridEdit edit{grid, program};
};

// The default machine's program (QV_MILL_LADDER) read into `program`.
inline void readMill(LadderProgram& program) {
    const char* mill = std::getenv("QV_MILL_LADDER");
    ASSERT_NE(mill, nullptr);
    LadderProgramFile in;
    ASSERT_EQ(in.open(mill, "rb"), 1);
    ASSERT_EQ(in.read(program), 1);
}

} // namespace ladder_test
