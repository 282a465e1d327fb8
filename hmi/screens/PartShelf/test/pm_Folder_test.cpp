// The program folder layout: names, comments and the file operations with their companions.
#include "pm_Folder.h"
#include "pm_TestTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Sets the copy fault for one scope. The destructor puts it back to -1 even when an ASSERT leaves
// the test early, so later tests do not inherit the fault.
struct FaultGuard {
    explicit FaultGuard(std::int64_t bytes) { pm_vSetCopyFaultAfter(bytes); }
    ~FaultGuard() { pm_vSetCopyFaultAfter(-1); }
};

TEST(PartShelfFolder, NamesAndExtensions) {
    EXPECT_EQ(pm_sProgramFolder("/opt/qv/"), "/opt/qv/NC/");
    const pm_TPathParts parts = pm_tSplitPath("/a/b.c/O1000.nc");
    EXPECT_EQ(parts.sFolder, "/a/b.c/");
    EXPECT_EQ(parts.sBase, "O1000");
    EXPECT_EQ(parts.sExt, ".nc");
    EXPECT_EQ(pm_tSplitPath("/a/b.c/PART").sExt, "") << "a dot in a folder name is no extension";

    // Five equal entries: repeats in the list do not disturb the match. Case is ignored and the
    // last extension alone counts, so PART.nc.bak is no program.
    const std::vector<std::string> nc(5, ".nc");
    struct TName {
        const char* sPath;
        bool bProgram;
    } const aName[] = {{"/x/PART.NC", true},
                       {"/x/part.nc", true},
                       {"/x/PART.txt", false},
                       {"/x/PART", false},
                       {"/x/PART.nc.bak", false}};
    for (const TName& n : aName)
        EXPECT_EQ(pm_bHasExtension(n.sPath, nc), n.bProgram) << n.sPath;

    // The default is added only where a name has no extension, which is what lets a rename to
    // O2000 end up as O2000.nc.
    EXPECT_EQ(pm_sWithDefaultExtension("O2000"), "O2000.nc");
    EXPECT_EQ(pm_sWithDefaultExtension("O2000.txt"), "O2000.txt");
    EXPECT_EQ(pm_sCommentPath("/x/O1000.nc"), "/x/O1000.nct");
    EXPECT_EQ(pm_sPicturePath("/x/O1000.nc"), "/x/O1000.bmp");
    // Empty names, the two dot names and anything with a separator are out, since each could lead
    // away from the program's own folder.
    for (const char* bad : {"", ".", "..", "../O3000", "W/O3000"})
        EXPECT_FALSE(pm_bIsPlainName(bad)) << bad;
    EXPECT_TRUE(pm_bIsPlainName("O3000..nc")) << "dots inside a name keep the file in its folder";
}

TEST(PartShelfFolder, Comments) {
    pm_CTestTree t;
    const std::string prog = t.sWrite("O1000.nc", "G00 X0\n");
    EXPECT_EQ(pm_sReadComment(prog), "") << ".nct missing";
    t.sWrite("O1000.nct", "");
    EXPECT_EQ(pm_sReadComment(prog), "") << ".nct empty";
    t.sWrite("O1000.nct", "first line\nsecond");
    EXPECT_EQ(pm_sReadComment(prog), "first line");
    // Both lengths fit into the file, yet reading gives 253 bytes for either: the shown limit is
    // lower than the stored one.
    for (std::size_t n : {254u, 255u}) {
        t.sWrite("O1000.nct", std::string(n, 'c'));
        EXPECT_EQ(pm_sReadComment(prog).size(), 253u) << "a stored comment of " << n << " is shown cut";
    }
    // A Korean comment is cut at a character boundary (three bytes a character).
    std::string korean;
    // 100 characters make 300 bytes. A cut at 253 would fall one byte into the 85th character, so
    // 84 whole ones remain: 84 * 3 = 252.
    for (int i = 0; i < 100; ++i)
        korean += "\xea\xb0\x80";
    t.sWrite("O1000.nct", korean);
    EXPECT_EQ(pm_sReadComment(prog).size(), 252u);

    // Cutting 300 bytes to 255 still counts as success; the caller is not told of the loss.
    EXPECT_TRUE(pm_bWriteComment(prog, std::string(300, 'x')));
    EXPECT_EQ(t.sRead("O1000.nct"), std::string(255, 'x')) << "the editor stores at most 255";
    EXPECT_TRUE(pm_bWriteComment(prog, "roughing"));
    EXPECT_EQ(t.sRead("O1000.nct"), "roughing") << "written whole, without a line end";
    EXPECT_TRUE(pm_bWriteComment(prog, ""));
    EXPECT_FALSE(t.bExists("O1000.nct")) << "storing an empty comment deletes the .nct";
    EXPECT_TRUE(pm_bWriteComment(prog, "")) << "and with none there it is no failure";

    // A comment spelled in other case is found, and replaced rather than doubled.
    const std::string upper = t.sWrite("PART.NC", "");
    // Needs a file system that tells case apart: the last check of this test relies on PART.NCT
    // and PART.nct being two different names.
    t.sWrite("PART.NCT", "old");
    EXPECT_EQ(pm_sReadComment(upper), "old");
    EXPECT_TRUE(pm_bWriteComment(upper, "new"));
    EXPECT_EQ(t.sRead("PART.NCT"), "new");
    EXPECT_FALSE(t.bExists("PART.nct"));
}

TEST(PartShelfFolder, AFailedCommentWriteKeepsTheOldComment) {
    pm_CTestTree t;
    const std::string prog = t.sWrite("O1000.nc", "");
    t.sWrite("O1000.nct", "kept");
    {
        // Two of the 16 bytes get through, so the write fails midway rather than at its start. The
        // old comment can survive only if it is not overwritten in place.
        FaultGuard full(2);
        EXPECT_FALSE(pm_bWriteComment(prog, "a longer comment"));
    }
    EXPECT_EQ(t.sRead("O1000.nct"), "kept");
    EXPECT_EQ(t.sList(), "O1000.nc O1000.nct") << "no temporary file left";
}

TEST(PartShelfFolder, RenameCarriesTheCommentNotThePicture) {
    pm_CTestTree t;
    const std::string prog = t.sWrite("O1000.nc", "P");
    t.sWrite("O1000.nct", "C");
    t.sWrite("O1000.bmp", "B");
    std::string renamed;
    // ASSERT rather than EXPECT, because the refusals below work on the path returned here.
    ASSERT_EQ(pm_eRenameProgram(prog, "O2000", renamed), pm_kDone);
    EXPECT_EQ(renamed, t.sRoot() + "O2000.nc");
    EXPECT_EQ(t.sList(), "O1000.bmp O2000.nc O2000.nct");
    EXPECT_EQ(t.sRead("O2000.nct"), "C");

    // Never onto another file, never into another folder.
    t.sWrite("O3000.nc", "other");
    // Makes the folder sub exist, so the refusal of sub/O3000 comes from the separator in the name
    // and not from a missing folder.
    t.sWrite("sub/keep", "");
    // The output path is written on success alone; the value set here has to survive every refused
    // rename.
    std::string unchanged = "none";
    struct TRefused {
        const char* sName;
        pm_EResult eResult;
    } const aRefused[] = {
        {"O3000", pm_kExists}, {"../O3000", pm_kRefused}, {"sub/O3000", pm_kRefused}, {"..", pm_kRefused}};
    // O3000 has no extension, becomes O3000.nc and so meets the file written above. The other
    // names are refused as not plain, a different result from kExists.
    for (const TRefused& r : aRefused) {
        EXPECT_EQ(pm_eRenameProgram(renamed, r.sName, unchanged), r.eResult) << r.sName;
        EXPECT_EQ(unchanged, "none");
    }
    EXPECT_EQ(t.sRead("O3000.nc"), "other");
    EXPECT_EQ(t.sRead("O2000.nc"), "P");
    EXPECT_EQ(t.sList("sub"), "keep");
    EXPECT_EQ(pm_eRenameProgram(t.sRoot() + "missing.nc", "X", unchanged), pm_kRefused);
}

TEST(PartShelfFolder, CopyMoveAndDeleteWithTheirCompanions) {
    // Two trees, so that source and target can keep the same file names and each side can be
    // listed by itself.
    pm_CTestTree src, dst;
    const std::string prog = src.sWrite("O1000.nc", "program");
    src.sWrite("O1000.nct", "comment");
    src.sWrite("O1000.bmp", "picture");

    EXPECT_EQ(pm_eCopyProgram(prog, dst.sRoot() + "O1000.nc", false), pm_kDone);
    EXPECT_EQ(dst.sList(), "O1000.nc O1000.nct") << "the picture is not copied";
    EXPECT_EQ(dst.sRead("O1000.nct"), "comment");

    // Different bytes on both sides show which file survived: "older" after the refusal, "program"
    // once replacing is asked for.
    dst.sWrite("O1000.nc", "older");
    EXPECT_EQ(pm_eCopyProgram(prog, dst.sRoot() + "O1000.nc", false), pm_kExists);
    EXPECT_EQ(dst.sRead("O1000.nc"), "older") << "no replacing unless asked";
    dst.sWrite("O1000.nct", "older comment");
    EXPECT_EQ(pm_eCopyProgram(prog, dst.sRoot() + "O1000.nc", true), pm_kDone);
    EXPECT_EQ(dst.sRead("O1000.nc"), "program");
    EXPECT_EQ(dst.sRead("O1000.nct"), "comment") << "replaced with its comment";

    // A move onto an existing file leaves both as they are.
    EXPECT_EQ(pm_eMoveProgram(prog, dst.sRoot() + "O1000.nc"), pm_kExists);
    EXPECT_TRUE(src.bExists("O1000.nc"));
    // The refused move above must leave the source complete, because this one still needs the
    // program and its comment.
    EXPECT_EQ(pm_eMoveProgram(prog, dst.sRoot() + "O5000.nc"), pm_kDone);
    EXPECT_EQ(src.sList(), "O1000.bmp") << "the picture is not moved";
    EXPECT_EQ(dst.sRead("O5000.nct"), "comment");

    // Deleting takes O5000.nct along, as the listing shows. A second delete finds no program and
    // is refused.
    EXPECT_EQ(pm_eDeleteProgram(dst.sRoot() + "O5000.nc"), pm_kDone);
    EXPECT_EQ(dst.sList(), "O1000.nc O1000.nct");
    EXPECT_EQ(pm_eDeleteProgram(dst.sRoot() + "O5000.nc"), pm_kRefused);
}

TEST(PartShelfFolder, AFailedCopyLeavesNoPartialFile) {
    pm_CTestTree t;
    const std::string prog = t.sWrite("big.nc", std::string(200000, 'G'));
    {
        // The limit lies inside the 200000 bytes, so the copy breaks off after part of the data
        // was written.
        FaultGuard full(70000);
        EXPECT_EQ(pm_eCopyProgram(prog, t.sRoot() + "W/copy.nc", false), pm_kRefused) << "no such folder";
        // Creates the folder W, so the same call now gets as far as copying and fails for space
        // instead.
        t.sWrite("W/keep", "");
        EXPECT_EQ(pm_eCopyProgram(prog, t.sRoot() + "W/copy.nc", false), pm_kNoSpace);
    }
    // The listing would show a partial target as well as a leftover temporary file under any other
    // name.
    EXPECT_EQ(t.sList("W"), "keep");
    EXPECT_EQ(t.sRead("big.nc").size(), 200000u);
}

// A second file system: /dev/shm is a tmpfs of its own where the temporary folder is not.
class PartShelfAcross : public ::testing::Test {
protected:
    // Compares the device numbers of both folders. GTEST_SKIP returns from here, so the second
    // tree is not made and the test body does not run.
    void SetUp() override {
        struct stat a {
        }, b{};
        if (::stat("/dev/shm", &a) != 0 || ::stat(m_oHere.sRoot().c_str(), &b) != 0 || a.st_dev == b.st_dev)
            GTEST_SKIP() << "no second file system beside the temporary folder";
        m_opThere = std::make_unique<pm_CTestTree>("/dev/shm");
    }
    // Built with the fixture, before SetUp, which needs its folder for the comparison.
    pm_CTestTree m_oHere;
    std::unique_ptr<pm_CTestTree> m_opThere;
};

TEST_F(PartShelfAcross, AMoveFromAnotherFileSystem) {
    // A rename cannot cross file systems, so this move has to copy the data and then remove the
    // source. The fault at 100000 of 150000 bytes hits the copying part.
    const std::string prog = m_opThere->sWrite("USB.nc", std::string(150000, 'X'));
    m_opThere->sWrite("USB.nct", "stick");
    {
        FaultGuard full(100000);
        EXPECT_EQ(pm_eMoveProgram(prog, m_oHere.sRoot() + "USB.nc"), pm_kNoSpace);
    }
    EXPECT_EQ(m_opThere->sList(), "USB.nc USB.nct") << "the source is kept";
    EXPECT_EQ(m_oHere.sList(), "") << "no partial target";

    m_oHere.sWrite("USB.nc", "mine");
    EXPECT_EQ(pm_eMoveProgram(prog, m_oHere.sRoot() + "USB.nc"), pm_kExists);
    EXPECT_EQ(m_oHere.sRead("USB.nc"), "mine") << "never replaced across file systems either";
    // The comment must not arrive alone: a refused move carries neither file over.
    EXPECT_EQ(m_oHere.sList(), "USB.nc");

    // On success both files leave the source, and the comment takes the new base name O7000.
    EXPECT_EQ(pm_eMoveProgram(prog, m_oHere.sRoot() + "O7000.nc"), pm_kDone);
    EXPECT_EQ(m_opThere->sList(), "");
    EXPECT_EQ(m_oHere.sRead("O7000.nc"), std::string(150000, 'X')) << "the target is whole";
    EXPECT_EQ(m_oHere.sRead("O7000.nct"), "stick");
}

} // namespace
