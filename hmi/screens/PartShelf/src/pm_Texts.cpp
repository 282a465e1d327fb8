/*
 * Supplies the explorer's wording as constant tables, the larger ones in an English and a Korean
 * version. Both versions keep the same order of entries, so code that holds a table pointer and an
 * index gets the same meaning in either language. The tables do not choose a language themselves:
 * the caller hands the matching ones to the list. A new or moved entry therefore has to change in
 * both versions at once.
 */
#include "pm_Texts.h"

const pm_TFileData pm_ktFileDataEnglish = {
    {"File Name", "Size", "File Type", "Update Time"},
    {".nc", ".nc", ".nc", ".nc", ".nc"},
    {"NC file", "NC file", "NC file", "NC file", "NC file"},
    {0, 0, 0, 0, 0},
    {"File Folder", "Floppy Disk", "Hard Disk", "Network Drive", "CD-ROM Drive", "Ram Disk", "Network Domain",
     "Network Computer", "Network Folder", "All Resources", "Network System", "System Folder"},
};

const pm_TFileData pm_ktFileDataKorean = {
    {"이름", "크기", "종류", "바뀐날짜"},
    {".nc", ".nc", ".nc", ".nc", ".nc"},
    {"NC 파일", "NC 파일", "NC 파일", "NC 파일", "NC 파일"},
    {0, 0, 0, 0, 0},
    {"파일 폴더", "플로피", "하드 디스크", "연결 컴퓨터", "CD-ROM", "램 디스크", "도메인", "다른 컴퓨터",
     "공유 폴더", "모든 리소스", "네트워크", "시스템 폴더"},
};

const char* const pm_kszUnknownDrive = "없어..~~";

// The position is the message's identity. Too many entries would not compile, but one too few
// leaves a null pointer at the end without any error.
const char* const pm_kaMessagesEnglish[pm_kMessages] = {
    "Disk Access Failed !!",
    "It may take a little time to find network resource !!",
    "Can't find network resource !!",
    "No selected file !!",
    "You must select only files !!",
    "Copy KEY is already selected !!",
    "Copy KEY is selected.",
    "Move KEY is already selected !!",
    "Move KEY is selected.",
    "You can deleted only files !!",
    "Delete file really? (Y/N)",
    "This file already exists. Replace/Save As/Cancel (R/S/C)",
    "Your previous selection is canceled",
    "File/All function is invalid in network folder",
    "It's not NC File !!",
};

const char* const pm_kaMessagesKorean[pm_kMessages] = {
    "디스크 연결 실패 !!",
    "네트워크 자원을 찾는데 시간이 걸릴 수 있습니다.",
    "네트워크 자원을 찾을 수 없습니다 !!",
    "선택된 파일이 없습니다 !!",
    "파일만 선택하셔야 합니다 !!",
    "복사 키는 이미 선택되어 있습니다 !!",
    "복사 키가 선택되었습니다.",
    "이동 키는 이미 선택되어 있습니다 !!",
    "이동 키가 선택되었습니다.",
    "파일 이외의 것은 삭제할 수 없습니다 !!",
    "정말로 삭제하시겠습니까? (Y/N)",
    "파일이 이미 존재합니다. 덮어쓰기(R)/다른이름으로 저장(S)/취소(C) ?",
    "이전의 선택이 취소되었습니다.",
    "네트워크시에는 유효하지 않습니다.",
    "NC 파일이 아닙니다.",
};

// Asks the same question as the Korean table's replace entry, but with wider spacing, so a change
// of wording concerns both.
const char* const pm_kszExistsKoreanDialog =
    "파일이 이미 존재합니다.  덮어쓰기(R) / 다른이름으로 저장(S) / 취소(C) ?";

const char* const pm_kszDiskFull = "There is not enough space on the disk.";

const char* const pm_kaOwnEnglish[pm_kOwnTexts] = {
    "This file already exists.",
    "The file operation failed !!",
    "The comment could not be stored !!",
};
const char* const pm_kaOwnKorean[pm_kOwnTexts] = {
    "파일이 이미 존재합니다.",
    "파일 작업에 실패했습니다 !!",
    "설명을 저장할 수 없습니다 !!",
};
