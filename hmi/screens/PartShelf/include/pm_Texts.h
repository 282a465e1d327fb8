// The explorer's tables: the file data table (column captions, extensions, type texts) and the message
// table, in English (built in) and Korean (passed by the embedding screens).
#pragma once

inline constexpr int pm_kColumns = 4;
inline constexpr int pm_kExtensions = 5;
inline constexpr int pm_kTypeTexts = 12;
inline constexpr int pm_kMessages = 15;

// The twelve type texts of folders, drives and the network, by index.
enum pm_ETypeText : int {
    pm_kTypeFolder = 0,
    pm_kTypeRemovable = 1,
    pm_kTypeFixed = 2,
    pm_kTypeRemote = 3,
    pm_kTypeCdRom = 4,
    pm_kTypeRamDisk = 5,
    pm_kTypeDomain = 6,
    pm_kTypeServer = 7,
    pm_kTypeShare = 8,
    pm_kTypeGeneric = 9,
    pm_kTypeOther = 10,
    pm_kTypeSystemFolder = 11,
};

// The message table's entries, by index.
enum pm_EMessage : int {
    pm_kMsgDiskFailed = 0,
    pm_kMsgNetworkWait = 1,
    pm_kMsgNetworkNone = 2,
    pm_kMsgNoSelection = 3,
    pm_kMsgFilesOnly = 4,
    pm_kMsgCopyAgain = 5,
    pm_kMsgCopySelected = 6,
    pm_kMsgMoveAgain = 7,
    pm_kMsgMoveSelected = 8,
    pm_kMsgDeleteFilesOnly = 9,
    pm_kMsgDeleteAsk = 10,
    pm_kMsgExists = 11,
    pm_kMsgCancelled = 12,
    pm_kMsgNetworkFilter = 13,
    pm_kMsgNotNcFile = 14,
};

struct pm_TFileData {
    const char* aCaption[pm_kColumns];
    const char* aExt[pm_kExtensions];
    const char* aType[pm_kExtensions];
    int aValue[pm_kExtensions]; // kept with the extensions, not otherwise used
    const char* aText[pm_kTypeTexts];
};
extern const pm_TFileData pm_ktFileDataEnglish;
extern const pm_TFileData pm_ktFileDataKorean;
// The type text of a drive of a type the explorer does not know, in either language.
extern const char* const pm_kszUnknownDrive;

// The message tables the screens pass: the program manager's and the explorer's own set, and the Korean
// text 11 of the file dialog and the schedule screen.
extern const char* const pm_kaMessagesEnglish[pm_kMessages];
extern const char* const pm_kaMessagesKorean[pm_kMessages];
extern const char* const pm_kszExistsKoreanDialog;

// Texts of the explorer itself. The full-disk text is the same in both languages.
extern const char* const pm_kszDiskFull;
// A move, rename or typed name the file system refused without a name conflict, a target that exists for a
// move, and a comment that could not be stored: English and Korean.
enum pm_EOwnText : int { pm_kOwnExists = 0, pm_kOwnFailed = 1, pm_kOwnCommentFailed = 2, pm_kOwnTexts = 3 };
extern const char* const pm_kaOwnEnglish[pm_kOwnTexts];
extern const char* const pm_kaOwnKorean[pm_kOwnTexts];
