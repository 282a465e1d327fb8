// Ini files: values and defaults, rewriting and deleting in place, names in any case, the file found in any
// case, and a write that cannot happen leaving the file as it was.
#include "qv/win/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using qv::win::IniFile;

namespace {

// Gives each test a folder of its own, named by process id so that test programs running side by
// side do not meet. Tests within one process reuse the name, which is why TearDown() has to empty
// it.
class Ini : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("qvwin_ini_" + std::to_string(getpid()))).string();
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A test may leave the folder read-only, and its files could not be deleted then.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string p = dir_ + "/" + name;
        // Binary mode keeps "\r\n" and "\n" as given. The unnamed stream closes at the end of the
        // statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

// Holds the awkward cases together: blanks around '=' and after a value, a lower-case head, keys
// of mixed case, a duplicate key and blank lines between sections.
const char kText[] = "; definitions\n"
                     "[Config]\n"
                     "Address = KADDR.INI \n"
                     "Command=KCMD.INI\n"
                     "\n"
                     "[address]\n"
                     "Symbol01=X,129,1,32,0,255,1\n"
                     "symbol02=Y,130,2,32,0,255,3\n"
                     "Symbol01=second\n"
                     "\n"
                     "[Other]\n"
                     "k=v\n";

// Covers case folding, trimming of the section asked for, and the default for a missing key,
// section or file. The duplicate Symbol01 must yield its first value.
TEST_F(Ini, ReadsValuesWithDefaults) {
    const IniFile ini(write("K.INI", kText));
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Config", "Address", "KADDR.INI"},
        {"CONFIG", "command", "KCMD.INI"},
        {"Address", "Symbol01", "X,129,1,32,0,255,1"},
        {"Address", "SYMBOL02", "Y,130,2,32,0,255,3"},
        {"Address", "Symbol03", "default"},
        {"None", "k", "default"},
        {" Other ", "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.get(c.section, c.key, "default"), c.value) << c.section << " " << c.key;
    EXPECT_EQ(ini.getInt("Other", "missing", 7), 7);
    // keys() reports names as the file spells them, in file order and with duplicates.
    EXPECT_EQ(ini.keys("Address"), (std::vector<std::string>{"Symbol01", "symbol02", "Symbol01"}));
    EXPECT_EQ(IniFile(dir_ + "/none.ini").get("Config", "Address", "d"), "d");
}

TEST_F(Ini, WritesInPlaceAndKeepsEveryOtherLine) {
    const std::string p = write("K.INI", kText);
    IniFile ini(p);
    ini.set("address", "SYMBOL02", "Z,1,2,3,4,5,6"); // rewritten in its own line, the key as written
    ini.remove("Address", "Symbol01");               // the first of the two
    ini.set("Address", "Symbol03", "new");           // after the section's last line, before the blank
    ini.set("Fresh", "a", "1");                      // a new section at the end
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(read(p), "; definitions\n"
                       "[Config]\n"
                       "Address = KADDR.INI \n"
                       "Command=KCMD.INI\n"
                       "\n"
                       "[address]\n"
                       "SYMBOL02=Z,1,2,3,4,5,6\n"
                       "Symbol01=second\n"
                       "Symbol03=new\n"
                       "\n"
                       "[Other]\n"
                       "k=v\n"
                       "[Fresh]\n"
                       "a=1\n");
    // A successful save renames the temporary file away, so none may remain.
    EXPECT_FALSE(fs::exists(p + ".tmp"));
}

// Reads and writes through a spelling that is not on disk. The added line must take "\r\n" from
// the loaded file, and the write must reach KLadder.ini instead of making a second file.
TEST_F(Ini, FindsTheFileInAnyCaseAndKeepsItsLineEnds) {
    const std::string p = write("KLadder.ini", "[Config]\r\nAddress=A.INI\r\n");
    EXPECT_EQ(qv::win::profileString(dir_ + "/KLADDER.INI", "Config", "Address"), "A.INI");
    ASSERT_TRUE(qv::win::writeProfileString(dir_ + "/KLADDER.INI", "Config", "Command", "C.INI"));
    EXPECT_EQ(read(p), "[Config]\r\nAddress=A.INI\r\nCommand=C.INI\r\n") << "the file of another spelling";
    EXPECT_FALSE(fs::exists(dir_ + "/KLADDER.INI"));
    EXPECT_FALSE(qv::win::findFileNoCase(dir_ + "/other.ini"));
    ASSERT_TRUE(qv::win::deleteProfileKey(p, "config", "ADDRESS"));
    EXPECT_EQ(read(p), "[Config]\r\nCommand=C.INI\r\n");
}

TEST_F(Ini, AWriteThatCannotHappenLeavesTheFile) {
    // Permission bits do not stop root, so the write would succeed and the expectation below would
    // fail.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    const std::string p = write("K.INI", kText);
    // Read and execute still let the file be found and loaded, but no new entry can be made.
    // save() therefore fails on opening its temporary file, before the original is touched.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(qv::win::writeProfileString(p, "Config", "Address", "X"));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(read(p), kText);
}

} // namespace
