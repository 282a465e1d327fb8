// The default machine's PLC program edited in a manager and run by the real processes: the coolant rung
// deleted through the delete dialog, the spindle rung given a comment through the rung comment dialog,
// saved into a copy of the root; qv-headless there runs DEMO with the spindle as before and no coolant.
#include "LadderEditFixture.h"

#include "MachineRun.h"

#include <cstdlib>

using namespace ladder_test;

namespace {

constexpr std::chrono::seconds kBound{180};

// A copy of the installation root: its PLC folder copied, everything else linked (the run's other files as
// the root has them).
struct RootCopy {
    explicit RootCopy(const std::string& root, const std::string& at) : path(at + "/root/") {
        fs::create_directories(path);
        for (const auto& e : fs::directory_iterator(root)) {
            const fs::path to = fs::path(path) / e.path().filename();
            if (e.path().filename() == "PLC")
                fs::copy(e.path(), to, fs::copy_options::recursive);
            else
                fs::create_symlink(e.path(), to);
        }
    }
    std::string path;
};

std::vector<std::string> lines(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) out.push_back(line);
    return out;
}

// DEMO under qv-headless with this root; its output.
std::string demo(const std::string& root) {
    const std::string saved = std::getenv("QV_ROOT") != nullptr ? std::getenv("QV_ROOT") : "";
    setenv("QV_ROOT", root.c_str(), 1);
    const qvtest::HeadlessResult r = qvtest::runHeadless({"--time-limit", "120", "DEMO"}, kBound);
    setenv("QV_ROOT", saved.c_str(), 1);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

using LadderEditMachineTest = LadderEditTest;

TEST_F(LadderEditMachineTest, CoolantRungDeletedSpindleRungCommented) {
    const char* rootEnv = std::getenv("QV_ROOT");
    ASSERT_NE(rootEnv, nullptr);
    const std::string root = rootEnv;
    const RootCopy copy(root, dir_);
    const std::string ladder = copy.path + "PLC/QVMill.#LA";
    ASSERT_GT(lvxSetProgramPath((copy.path + "PLC").c_str()), 0);
    LadderReadCommandFile(copy.path + "PLC/LCMDDEF.INI");
    {
        LadderProgramFile in;
        ASSERT_EQ(in.open(ladder, "rb"), 1);
        ASSERT_EQ(in.read(m.program()), 1);
    }
    m.programLoaded();
    // The rungs whose coils drive Y0.3 (coolant) and Y0.1 (spindle forward).
    const auto rungOfCoil = [this](const std::string& address) -> Head* {
        for (int r = 0; r < m.rows(); ++r)
            if (const LadderEdgeEnt* e = edgeAt(m.grid().coilColumn(), r);
                e != nullptr && e->isCoil() && e->address.text() == address)
                return m.program().rungOfRow(r);
        return nullptr;
    };
    Head* coolant = rungOfCoil("Y0.03");
    ASSERT_NE(coolant, nullptr);
    const int coolantNumber = coolant->number + 1;
    script.then([coolantNumber](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "삭제");
        type(lineOf(d, 1007), QString::number(coolantNumber));
        type(lineOf(d, 1008), QString::number(coolantNumber));
        click(d, 1009);
        click(d, 1);
    });
    m.OnEditCut();
    EXPECT_EQ(rungOfCoil("Y0.03"), nullptr);
    Head* spindle = rungOfCoil("Y0.01");
    ASSERT_NE(spindle, nullptr);
    const int spindleNumber = spindle->number + 1;
    script.then([spindleNumber](QDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Rung 주석 설정");
        EXPECT_EQ(textOf(d, 1042), std::to_string(spindleNumber));
        type(lineOf(d, 1041), "spindle");
        click(d, 1);
    });
    cursorTo(0, spindle->firstRow);
    m.OnEditCell();
    EXPECT_EQ(spindle->comment, "spindle");

    // A coil given the address another coil writes asks before it takes it; Cancel keeps its own.
    Head* other = nullptr;
    for (const auto& r : m.program().rungs())
        if (r.get() != spindle && edgeAt(m.grid().coilColumn(), r->firstRow) != nullptr &&
            edgeAt(m.grid().coilColumn(), r->firstRow)->isCoil()) {
            other = r.get();
            break;
        }
    ASSERT_NE(other, nullptr);
    LadderEdgeEnt* otherCoil = edgeAt(m.grid().coilColumn(), other->firstRow);
    const std::string own = otherCoil->address.text();
    okCancel_ = kLadderAnswerCancel;
    messages_.clear();
    script.then([](QDialog& d) {
        type(comboOf(d, 1027), "Y0.1");
        click(d, 1);
    });
    EXPECT_EQ(m.editCell(nullptr, m.grid().coilColumn(), other->firstRow), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], " " + std::to_string(spindleNumber) + " 번째 Rung에 Write 접점 [Y0.01]이 " +
                                "존재합니다! \n 계속하시겠습니까?");
    EXPECT_EQ(otherCoil->address.text(), own);

    m.ops().rebuildBeforeSave();
    {
        LadderProgramFile out;
        ASSERT_EQ(out.open(ladder, "wb"), 1);
        ASSERT_EQ(out.write(m.program()), 1);
    }
    const std::string sy = slurp(LadderProgramFile::symbolPath(ladder));
    // The rung's "NET" line: its number, the kind and the comment.
    const std::vector<std::string> net = lines(sy, std::to_string(spindle->number + 1) + "\t,");
    ASSERT_EQ(net.size(), 1u) << sy;
    EXPECT_NE(net[0].find("NET,"), std::string::npos) << net[0];
    EXPECT_NE(net[0].find("spindle"), std::string::npos) << net[0];

    // The original root and the copy: the same spindle lines; the copy's run switches no coolant.
    const std::string before = demo(root), after = demo(copy.path);
    EXPECT_FALSE(lines(before, "spindle").empty()) << before;
    EXPECT_FALSE(lines(before, "coolant").empty()) << before;
    EXPECT_EQ(lines(after, "spindle"), lines(before, "spindle"));
    EXPECT_TRUE(lines(after, "coolant").empty()) << after;
}

} // namespace
