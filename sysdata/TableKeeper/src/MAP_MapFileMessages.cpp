// The messages of the map files in both languages, and the hook through which they reach the operator.
//
// The library has no windows: the operator shell connects the sink to its message boxes. Until it does (and
// in tools and tests) a message is one line on standard error.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "MAP_CMapMnger.h"

namespace {

struct TMessage {
    int nNumber;
    const char* pszEnglish;
    const char* pszKorean;
};

// Texts used as they stand, spelling and spacing included.
constexpr TMessage kMessages[] = {
    {200, "Failed System MAP file loading!", "System MAP파일 읽기를 실패하였습니다."},
    {201, "ZDefault.q2p is generated because none MAP file.", "MAP파일이 없어 ZDefault.q2p를 생성합니다."},
    {202, "*.q2b file is not exist.", "*.q2b 파일이 없습니다."},
    {203, "A current status is not  Emergency Stop!", "Emergency Stop 상태가 아닙니다."},
    {204, "Can't save the data at the Battery Backup Memory.", "Battery Backup 메모리에 저장할 수 없습니다."},
    {205, "Failed Backup MAP file loading!", "Backup MAP파일 읽기를 실패하였습니다."},
    {206, "Failed System MAP file saving!", "System MAP파일을 저장하지 못하였습니다."},
    {207, "Failed Backup MAP file saving!", "Backup MAP파일을 저장하지 못하였습니다."},
    {208, "The recovery of S RAM is completed", "SRAM 복구를 완료하였습니다."},
    {209, "Battery Back-up RAM wil be initialized", "Battery Back-up RAM을 초기화 합니다."},
};

constexpr int kLangUnset = -1;
constexpr int kLangKorean = 1042;
constexpr int kLangKoreanJohab = 2066;
constexpr int kLangEnglish = 1033;

std::atomic<int> g_nLanguage{kLangUnset};

std::mutex g_sinkMutex;
MAP_CMapMnger::MAP_TMessageSink g_fnSink = nullptr;
void* g_pSinkContext = nullptr;

int nLanguageFromEnvironment() {
    const char* pszLang = std::getenv("LANG");
    return pszLang != nullptr && std::strncmp(pszLang, "ko_KR", 5) == 0 ? kLangKorean : kLangEnglish;
}

} // namespace

void MAP_CMapMnger::MAP_vSetMessageSink(MAP_TMessageSink fnSink, void* pContext) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_fnSink = fnSink;
    g_pSinkContext = pContext;
}

void MAP_CMapMnger::MAP_vSetLanguage(int nLanguage) {
    g_nLanguage.store(nLanguage);
}

int MAP_CMapMnger::MAP_nGetLanguage() {
    const int n = g_nLanguage.load();
    return n == kLangUnset ? nLanguageFromEnvironment() : n;
}

const char* MAP_CMapMnger::MAP_caGetMessage(int nNumber) {
    const int nLang = MAP_nGetLanguage();
    const bool bKorean = nLang == kLangKorean || nLang == kLangKoreanJohab;
    for (const TMessage& m : kMessages)
        if (m.nNumber == nNumber) return bKorean ? m.pszKorean : m.pszEnglish;
    return "";
}

void MAP_CMapMnger::MAP_vShowMessage(int nNumber, bool bApplicationBox) {
    const char* pszText = MAP_caGetMessage(nNumber);
    const char* pszCaption = bApplicationBox ? nullptr : kMessageCaption;
    MAP_TMessageSink fnSink;
    void* pContext;
    {
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        fnSink = g_fnSink;
        pContext = g_pSinkContext;
    }
    if (fnSink != nullptr) {
        fnSink(pContext, nNumber, pszText, pszCaption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", pszCaption != nullptr ? pszCaption : "Map files", pszText);
}
