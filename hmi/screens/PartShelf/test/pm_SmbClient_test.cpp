// The explorer's SMB client against a real Samba server on 127.0.0.1: log-on refused and accepted, the
// server's shares, a share's programs with their sizes, a copy into a local folder (never a half file,
// never over an existing one unless asked), a program so copied read by the interpreter, and a server
// that is not there. Skipped where Samba is not installed.
#include "pm_SmbClient.h"
#include "pm_SmbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const kProgram = "%\nO1000\nG21 G17 G90 G94\nG01 X10. Y5. F500.\nG02 X20. Y5. R5.\nM30\n%\n";

std::string slurp(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

class SmbClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new pm_CSmbServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->ok()) GTEST_SKIP() << server_->why();
        std::ofstream(server_->shareFolder() + "O1000.NC") << kProgram;
        std::ofstream(server_->shareFolder() + "O1000.nct") << "a fixture program";
        fs::create_directories(server_->shareFolder() + "SUB");
        local_ = fs::temp_directory_path() / ("qv_smb_local_" + std::to_string(getpid()));
        fs::remove_all(local_);
        fs::create_directories(local_);
        url_ = "smb://" + server_->host() + "/";
    }
    void TearDown() override {
        pm_vSmbLogon("", "");
        fs::remove_all(local_);
    }
    static pm_CSmbServer* server_;
    fs::path local_;
    std::string url_;
};
pm_CSmbServer* SmbClient::server_ = nullptr;

TEST_F(SmbClient, ALogOnIsAskedForAndAWrongPasswordIsRefused) {
    std::vector<pm_TSmbEntry> out;
    pm_vSmbLogon("", "");
    const int guest = pm_nSmbList(url_ + "progs/", out);
    EXPECT_TRUE(guest == EACCES || guest == EPERM) << guest << " " << std::strerror(guest);
    pm_vSmbLogon(pm_CSmbServer::kUser, "wrong");
    const int wrong = pm_nSmbList(url_ + "progs/", out);
    EXPECT_TRUE(wrong == EACCES || wrong == EPERM) << wrong << " " << std::strerror(wrong);
    EXPECT_TRUE(out.empty());
}

TEST_F(SmbClient, TheServersSharesAndTheSharesProgramsAreListed) {
    pm_vSmbLogon(pm_CSmbServer::kUser, pm_CSmbServer::kPassword);
    std::vector<pm_TSmbEntry> out;
    ASSERT_EQ(pm_nSmbList(url_, out), 0);
    ASSERT_EQ(out.size(), 1u) << "the disk share alone (no IPC$)";
    EXPECT_EQ(out[0].sName, pm_CSmbServer::kShare);
    EXPECT_EQ(out[0].eType, pm_TSmbEntry::kShare);
    EXPECT_EQ(out[0].sComment, "fixture programs");
    ASSERT_EQ(pm_nSmbList(url_ + "progs/", out), 0);
    std::map<std::string, pm_TSmbEntry> byName;
    for (const auto& e : out)
        byName[e.sName] = e;
    ASSERT_EQ(byName.count("O1000.NC"), 1u);
    EXPECT_EQ(byName["O1000.NC"].eType, pm_TSmbEntry::kFile);
    EXPECT_EQ(byName["O1000.NC"].nSize, std::string(kProgram).size());
    EXPECT_EQ(byName["SUB"].eType, pm_TSmbEntry::kFolder);
    EXPECT_EQ(byName.count("."), 0u);
    std::string head;
    ASSERT_EQ(pm_nSmbReadHead(url_ + "progs/O1000.NC", 8, head), 0);
    EXPECT_EQ(head, std::string(kProgram).substr(0, 8));
}

TEST_F(SmbClient, AProgramCopiedIntoTheProgramFolderRuns) {
    pm_vSmbLogon(pm_CSmbServer::kUser, pm_CSmbServer::kPassword);
    const fs::path target = local_ / "O1000.NC";
    ASSERT_EQ(pm_nSmbCopyToLocal(url_ + "progs/O1000.NC", target.string(), false), 0);
    EXPECT_EQ(slurp(target), kProgram);
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
    // An existing program is replaced only when asked.
    std::ofstream(target) << "mine";
    EXPECT_EQ(pm_nSmbCopyToLocal(url_ + "progs/O1000.NC", target.string(), false), EEXIST);
    EXPECT_EQ(slurp(target), "mine");
    ASSERT_EQ(pm_nSmbCopyToLocal(url_ + "progs/O1000.NC", target.string(), true), 0);
    EXPECT_EQ(slurp(target), kProgram);
    // A file that is not there: the error, and nothing left behind.
    EXPECT_NE(pm_nSmbCopyToLocal(url_ + "progs/NONE.NC", (local_ / "NONE.NC").string(), false), 0);
    EXPECT_FALSE(fs::exists(local_ / "NONE.NC"));
    EXPECT_FALSE(fs::exists(local_ / "NONE.NC.part"));
    // The copy runs: the interpreter reads it into its motion records.
    const char* records = std::getenv("QV_NC_RECORDS");
    if (records == nullptr) GTEST_SKIP() << "no nc-records";
    const char* map = std::getenv("QV_DEFAULT_Q2P");
    const std::string cmd = std::string(records) + " --dialect QM10" +
                            (map != nullptr ? std::string(" --map ") + map : "") + " " + target.string() +
                            " > " + (local_ / "run.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(local_ / "run.txt");
    const std::string run = slurp(local_ / "run.txt");
    EXPECT_NE(run.find("X=10.0000 Y=5.0000 F=500.0000"), std::string::npos) << run;
    EXPECT_NE(run.find("kind=3"), std::string::npos) << "the arc: " << run;
}

TEST_F(SmbClient, AServerThatIsNotThereIsAnErrorAndNothingElse) {
    pm_vSmbLogon(pm_CSmbServer::kUser, pm_CSmbServer::kPassword);
    std::vector<pm_TSmbEntry> out;
    // Port 9 of the loopback: nothing listens there.
    EXPECT_NE(pm_nSmbList("smb://127.0.0.1:9/progs/", out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(pm_bIsSmbPath("/home/NC/"));
    EXPECT_TRUE(pm_bIsSmbPath(url_));
}

} // namespace
