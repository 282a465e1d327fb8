// The drives and the network as Linux has them: the mounted file systems of the mount table.
//
// A drive row is a mounted file system, shown by its mount point: the root and other disks as fixed disks,
// removable media (a FAT or exFAT file system, or a device the kernel marks removable) as removable,
// ISO 9660 and UDF as CD-ROM, network file systems as remote drives, tmpfs and ramfs as RAM disks. Kernel
// file systems (proc, sysfs, cgroup, ...) and tmpfs below /proc and /sys are not listed. A mount point
// mounted over again is listed once.
//
// The network is what is mounted of it: each server of a mounted network file system is a container, its
// mounts are connectable shares, and opening a share enters its mount point.
#pragma once

#include <string>
#include <vector>

// Drive types (Windows values).
enum pm_EDriveType : int {
    pm_kDriveUnknown = 0,
    pm_kDriveRemovable = 2,
    pm_kDriveFixed = 3,
    pm_kDriveRemote = 4,
    pm_kDriveCdRom = 5,
    pm_kDriveRamDisk = 6,
};

struct pm_TMount {
    std::string sSource;     // device, "server:/export" or "//server/share"
    std::string sMountPoint; // ends in '/'
    std::string sType;       // file system type
    pm_EDriveType eDrive;
};

// The mount table the explorer reads ("/proc/self/mounts" unless set) and the folder of the kernel's block
// devices ("/sys/block"); the tests set fixtures. Empty restores the default.
void pm_vSetMountTable(const std::string& table, const std::string& blockDevices = {});
// The listed mounts, in mount point order; false when the table cannot be read.
bool pm_bReadMounts(std::vector<pm_TMount>& out);
// The drive type of a file system (kind and source; the block devices' removable flag asked for devices).
pm_EDriveType pm_eDriveType(const std::string& type, const std::string& source,
                            const std::string& mountPoint);
// True when the folder (ending in '/') is a mount point of the table: a drive root, without a ".." row.
bool pm_bIsDriveRoot(const std::string& folder);

// The server of a network mount's source: "srv" of "srv:/export", "//srv/share" and "srv/share".
std::string pm_sServerOf(const std::string& source);
