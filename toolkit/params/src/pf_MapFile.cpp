// The parameter file of the model (through the map manager's own reader and writer, so the toolkit and the
// control share one implementation of the layout, the staging read, the temporary file and the lock) and
// the project's Config.si.
#include "pf_CProject.h"

#include "MAP_CMapMnger.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Languages of the system default whose texts are English or Korean; another gets no message.
constexpr int kEnglishLanguages[] = {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273};
constexpr int kKoreanLanguages[] = {1042, 2066};

enum EText : int { kLoadFailed = 0, kGenerated, kSaveFailed, kTexts };
struct TText {
    const char* english;
    const char* korean;
};
constexpr TText kTextsByNumber[kTexts] = {
    {"Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
    {"Default.q2p is generated because none MAP file.", "MAP파일이 없어 Default.q2p를 생성합니다."},
    {"Failed System MAP file saving!", "System MAP파일을 저장하지 못하였습니다."},
};
constexpr const char* kCaption = "ERROR";
constexpr const char* kConfigName = "Config.si";

// The message with the path it is about (and what is wrong there), when the language has the text.
void vReport(int number, const std::string& path, const std::string& detail = std::string()) {
    const char* text = pf_pszMapFileText(number, MAP_CMapMnger::MAP_nGetLanguage());
    if (text == nullptr) return;
    std::string shown = path.empty() ? std::string(text) : std::string(text) + "\n" + path;
    if (!detail.empty()) shown += "\n" + detail;
    se_nMessageBox(shown.c_str(), kCaption, SE_MB_OK);
}

// Writes the text through a hidden temporary file beside the target, synced and renamed over it: a failed
// write leaves the old file whole.
bool bReplaceText(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

} // namespace

const char* pf_pszMapFileText(int number, int systemLanguage) {
    if (number < 0 || number >= kTexts) return nullptr;
    for (int l : kEnglishLanguages)
        if (l == systemLanguage) return kTextsByNumber[number].english;
    for (int l : kKoreanLanguages)
        if (l == systemLanguage) return kTextsByNumber[number].korean;
    return nullptr;
}

int pf_CProject::vReadMapFile() {
    const std::string path(m_tpMap->szMapFile, ::strnlen(m_tpMap->szMapFile, sizeof m_tpMap->szMapFile));
    using E = MAP_CMapMnger::EParamLoad;
    const E result = m_opMap->MAP_eLoadSMapFileAt(path.c_str());
    switch (result) {
    case E::kRead:
        return 1;
    case E::kShort: {
        // The regions the file holds whole were taken; the rest keeps its data, and the next save
        // completes the file.
        struct stat st {};
        const std::string whole = std::to_string(kMapFileBytes);
        const std::string size =
            ::stat(path.c_str(), &st) == 0
                ? "The file holds " + std::to_string(st.st_size) + " of " + whole + " bytes"
                : "The file is shorter than " + whole + " bytes";
        vReport(kLoadFailed, path,
                size + ": the parameters behind its end keep their values; a save writes the file whole.");
        return 1;
    }
    case E::kCreated:
        vReport(kGenerated, path);
        return 1;
    case E::kCreateFailed:
        vReport(kSaveFailed, path);
        return 1;
    case E::kOtherMark:
    case E::kFailed:
        break;
    }
    vReport(kLoadFailed, path);
    return 0;
}

bool pf_CProject::vWriteMapFile(const std::string& path) {
    const std::string target =
        path.empty()
            ? std::string(m_tpMap->szMapFile, ::strnlen(m_tpMap->szMapFile, sizeof m_tpMap->szMapFile))
            : path;
    if (m_opMap->MAP_bStoreSMapFileAt(target.c_str())) return true;
    vReport(kSaveFailed, target);
    return false;
}

std::string pf_CProject::sProcessNameProblem(const std::string& name) {
    const std::string problem = se_sProcessFileProblem(name);
    if (!problem.empty()) return problem;
    // ";" ends the name in both files, and "#" starts a comment.
    if (name.find_first_of(";#") != std::string::npos) return "holds \";\" or \"#\"";
    return "";
}

bool pf_CProject::vWriteConfigFile(const std::string& folder) {
    const std::string path = folder + kConfigName;
    for (const std::string& name : m_astrProcess) {
        const std::string problem = sProcessNameProblem(name);
        if (!problem.empty()) {
            const std::string text =
                "Config.si is not written: the process file name \"" + name + "\" " + problem + ".\n" + path;
            se_nMessageBox(text.c_str(), kCaption, SE_MB_OK);
            return false;
        }
    }
    if (m_strVersion.find_first_of("\r\n") != std::string::npos) {
        const std::string text = "Config.si is not written: the version text holds a line break.\n" + path;
        se_nMessageBox(text.c_str(), kCaption, SE_MB_OK);
        return false;
    }
    const int resolution = m_pScreens != nullptr ? m_pScreens->m_nResolution : 0;
    std::string text = "#QV Version\r\n" + m_strVersion + "\r\n#Rtss\r\n";
    for (const std::string& name : m_astrProcess)
        text += name + ";\r\n";
    text += "#Resolution\r\n" + std::to_string(resolution) + "\r\n";
    if (bReplaceText(path, text)) return true;
    const std::string message = "Failed Config.si file saving!\n" + path;
    se_nMessageBox(message.c_str(), kCaption, SE_MB_OK);
    return false;
}
