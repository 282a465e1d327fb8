// The screen tree file (<model>.scr): numbers, names, parents, pages and dummy screens, which only the
// toolkit keeps; and the project load that reads it, the plug-in index and the screen-description files.
#include "se_FileRules.h"

#include "FL_FindNoCase.h"
#include "FL_Text.h"

#include <filesystem>

using namespace se_file;

namespace {

constexpr const char* kTreeHead =
    "#######################################################\n"
    "#\n"
    "# Screen Information File for Screen Editor Version 1.0\n"
    "#\n"
    "#   IMPORTANT:\n"
    "#\n"
    "#    It is NOT permitted to Edit this file manually.\n"
    "#    After you edit this file manually, \n"
    "#        you'll take the responsibility for Errors.\n"
    "#\n"
    "#######################################################\n"
    "\n\n#NUM\tScreen Name\tDummy\tDummyMasterScreen\tFunc\tPageID\tParent\n\n\n";
constexpr const char* kLayoutFolder[2] = {"HMIData_S/", "HMIData_L/"};

// Why a screen name cannot go into the tree file ("" when it can): "#" makes the reader skip the line (and
// with it every screen below it), "{" and "}" end the name early, a line break ends the line.
std::string sNameProblem(const char* name) {
    const std::string n = name;
    if (n.find('#') != std::string::npos) return "holds \"#\"";
    if (n.find_first_of("{}") != std::string::npos) return "holds \"{\" or \"}\"";
    if (n.find_first_of("\r\n") != std::string::npos) return "holds a line break";
    return "";
}

void vWriteLine(FILE* f, const se_CScreenList* s) {
    if (s->m_bInUse == 0) return;
    std::fprintf(f, " %d\t{%s}\t%d\t%d\t%d\t%d\t%d\n", s->m_nScreenNum, s->m_caScreenName, s->m_bDummy,
                 s->m_nDummyMaster, s->m_nLinkedFunc, s->m_nPageIdentity,
                 s->m_pParent != nullptr ? s->m_pParent->m_nScreenNum : -1);
}

// A node, then its further pages, its following siblings and its children, then the pages' own children:
// the pages of a ring come line after line, as the reader attaches a page to the node of the line before.
void vWriteTree(FILE* f, const se_CScreenList* s) {
    vWriteLine(f, s);
    for (const se_CScreenList* p = s->m_pNextPage; p != nullptr; p = p->m_pNextPage)
        vWriteLine(f, p);
    if (s->m_pNextFriend != nullptr) vWriteTree(f, s->m_pNextFriend);
    if (s->m_pFirstChild != nullptr) vWriteTree(f, s->m_pFirstChild);
    for (const se_CScreenList* p = s->m_pNextPage; p != nullptr; p = p->m_pNextPage)
        if (p->m_pFirstChild != nullptr) vWriteTree(f, p->m_pFirstChild);
}

// The roots the file starts from: slot 0, then every parentless slot that is no further page (those are
// written after their base page).
template <typename F> void vForRoots(const se_CScreenManager& sm, F f) {
    for (int n = 0; n < SE_SCREEN_SLOTS; ++n) {
        const se_CScreenList* s = sm.m_apScreens[n];
        if (s == nullptr || s->m_bInUse == 0 || s->m_pParent != nullptr || s->m_pPrevPage != nullptr)
            continue;
        f(s);
    }
}

} // namespace

int se_CScreenManager::se_bFileSave(const std::string& path) {
    // A name the reader cannot take back would lose its screen and every screen below it: the file is not
    // written, and the names are reported.
    CReport report(sBaseName(path));
    for (const se_CScreenList* s : m_apScreens)
        if (s != nullptr && s->m_bInUse != 0) {
            const std::string why = sNameProblem(s->m_caScreenName);
            if (!why.empty())
                report.vNote(0, "the name of screen " + std::to_string(s->m_nScreenNum) + " \"" +
                                    FL_sShownText(s->m_caScreenName) + "\" " + why +
                                    "; the file is not written");
        }
    if (report.nCount() > 0) return 0;
    FILE* f = fpCreate(path);
    if (f == nullptr) return 0;
    std::fputs(kTreeHead, f);
    vForRoots(*this, [f](const se_CScreenList* s) {
        if (s->m_pFirstChild != nullptr || s->m_pNextPage != nullptr)
            vWriteTree(f, s);
        else
            vWriteLine(f, s);
    });
    std::fputs("\n-1", f);
    return bClose(f) ? 1 : 0;
}

int se_CScreenManager::se_bFileLoad(const std::string& path) {
    if (m_pTreeCtrl == nullptr) return 0;
    m_pTreeCtrl->vDeleteAllItems();
    m_pCurrentScreen = nullptr;
    for (se_CScreenList*& s : m_apScreens) {
        delete s;
        s = nullptr;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        const std::filesystem::path p(path);
        const std::optional<std::string> found = FL_bFindFileNoCase(
            p.parent_path().string().empty() ? "." : p.parent_path().string(), p.filename().string());
        if (found) f = std::fopen(found->c_str(), "rb");
    }
    if (f == nullptr) return 0;
    {
        CReport report(sBaseName(path));
        CLineReader rd(f, report);
        std::string line;
        se_CScreenList* previous = nullptr; // the node the line before made: a page line goes after it
        while (rd.bNext(line)) {
            const int lineNo = rd.nLine();
            std::string what;
            const std::vector<std::string> w0 = vWords(line);
            const std::optional<int> first = w0.empty() ? std::nullopt : onInt(w0[0]);
            if (!first) {
                report.vNote(lineNo, "a line without a screen number: " + FL_sShownText(line));
                continue;
            }
            if (*first == -1) break;
            const std::size_t open = line.find('{');
            const std::size_t close = open == std::string::npos ? open : line.find('}', open + 1);
            int v[5];
            if (open == std::string::npos || close == std::string::npos) {
                report.vNote(lineNo, "no name between \"{\" and \"}\"");
                continue;
            }
            if (!bInts(vWords(std::string_view(line).substr(close + 1)), 0, 5, v, what)) {
                report.vNote(lineNo, what);
                continue;
            }
            const int num = *first, dummy = v[0], master = v[1], key = v[2], page = v[3], parent = v[4];
            const std::string name = line.substr(open + 1, close - open - 1);
            if (!bCheck(se_bValidScreen(num), "screen", num, "0..299", what) ||
                !bCheck(parent == -1 || se_bValidScreen(parent), "parent screen", parent, "-1..299", what) ||
                !bCheck(dummy == 0 || se_bValidScreen(master), "dummy master screen", master, "0..299",
                        what)) {
                report.vNote(lineNo, what);
                continue;
            }
            if (m_apScreens[num] != nullptr) {
                report.vNote(lineNo, "screen " + std::to_string(num) + " is defined twice");
                continue;
            }
            se_CScreenList* made = nullptr;
            if (page != num && previous != nullptr && (parent == -1 || m_apScreens[parent] != nullptr)) {
                // A further page: after the node of the line before (its base page or the page before it).
                made = previous->se_opAddPage(num, name.c_str(), nullptr);
                made->se_vSetDummyObject(dummy, master);
                made->se_vSetTreeCtrl(m_pTreeCtrl);
                m_apScreens[num] = made;
            } else if (parent == -1) {
                if (se_bAddScreen(name.c_str(), 0, SE_ADD_ROOT, num, -1, num == 0 ? 0 : dummy, master, 0) !=
                    0) {
                    made = m_apScreens[num];
                    made->m_nLinkedFunc = 0;
                }
            } else if (m_apScreens[parent] == nullptr) {
                report.vNote(lineNo, "screen " + std::to_string(num) + " names parent " +
                                         std::to_string(parent) + ", which no line before defines");
                continue;
            } else {
                made = m_apScreens[parent]->se_opAddChild(num, name.c_str(), key, nullptr, 0);
                made->se_vSetDummyObject(dummy, master);
                made->se_vSetTreeCtrl(m_pTreeCtrl);
                m_apScreens[num] = made;
            }
            if (made != nullptr) previous = made;
        }
        std::fclose(f);
    }
    se_vTreeResetDraw();
    se_bReadAsfIndex(se_sAsfIndexPath());
    const std::string folder = sFolder(std::filesystem::path(path).parent_path().string()) +
                               kLayoutFolder[m_nResolution == 1 ? 1 : 0];
    m_strLoadPath = m_strSavePath = folder;
    // The order of the readers: each reports its own missing file and the load goes on.
    se_bFtextLoad(folder);
    se_bBoxLoad(folder);
    se_bBitmapLoad(folder);
    se_bStextLoad(folder);
    se_bVDataLoad(folder);
    se_bAxisLoad(folder);
    se_bKboxLoad(folder);
    se_bAlmOpBoxLoad(folder);
    m_pCurrentScreen = m_apScreens[SE_SCREEN_INITIAL];
    if (m_pCurrentScreen != nullptr) m_pTreeCtrl->vSelectItem(m_pCurrentScreen->se_hGetTreeItemHandle());
    return 1;
}
