// One row of the explorer's list and the network resource a network row was made from.
#pragma once

#include <string>

// A network resource as the mount table shows it (pm_Mounts.h).
struct pm_TNetResource {
    enum EUsage : int { kConnectable = 1, kContainer = 2 };
    enum EDisplay : int { kGeneric = 0, kDomain = 1, kServer = 2, kShare = 3 };
    int nUsage = kContainer;
    int nDisplayType = kGeneric;
    std::string sRemote;     // "\\server" for a server, the mount's source for a share
    std::string sComment;    // shown when there is no remote name
    std::string sMountPoint; // a share: where it is mounted (ends in '/')
};

enum pm_ERowKind : int {
    pm_kRowFile = 0,
    pm_kRowFolder = 1,
    pm_kRowDrive = 2,
    pm_kRowNetShare = 3,     // a network resource that can be connected (opened)
    pm_kRowNetContainer = 4, // a network container (server)
};

struct pm_TRow {
    pm_ERowKind eKind = pm_kRowFile;
    std::string sPath; // a file's path; a folder or drive with '/' at the end; a network row's remote name
    pm_TNetResource tNet;
    int nImage = 0;
};

// Image indexes of the explorer's image list.
enum pm_EImage : int {
    pm_kImageGeneric = 1, // also the folder image
    pm_kImageFolder = 1,
    pm_kImageRemovable = 2,
    pm_kImageFixed = 3,
    pm_kImageCdRom = 4,
    pm_kImageOther = 5,
    pm_kImageDomain = 6,
    pm_kImageServer = 7, // also a remote drive
    pm_kImageRemote = 7,
    pm_kImageShare = 8,
    pm_kImageRamDisk = 9,
    pm_kImageFile = 10, // + the index of the matching extension
    pm_kImageProgramFolder = 15,
};
