/*
 * Reads the mount table and sorts the mounts into kinds of drive, leaving out the kernel's own
 * file systems. pm_bReadMounts splits each line, has pm_eDriveType classify it and returns what
 * remains ordered by mount point; pm_bIsDriveRoot reads the table afresh and looks a folder up in
 * that list. Both the table and the block device folder can be redirected by pm_vSetMountTable,
 * whose settings all later calls share. Mount points are kept with a closing '/', and the
 * comparisons rely on it.
 */
#include "pm_Mounts.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Empty stands for the system's own table, and likewise for the block device folder below. As
// function statics, both strings are built on first use.
std::string& sTable() {
    static std::string s;
    return s;
}
std::string& sBlock() {
    static std::string s;
    return s;
}

struct TTypeRow {
    const char* sType;
    pm_EDriveType eDrive; // pm_kDriveUnknown: not listed
};
// File systems by kind. Types not in this table are disks of the machine (fixed).
constexpr TTypeRow kTypes[] = {
    {"proc", pm_kDriveUnknown},       {"sysfs", pm_kDriveUnknown},       {"devtmpfs", pm_kDriveUnknown},
    {"devpts", pm_kDriveUnknown},     {"cgroup", pm_kDriveUnknown},      {"cgroup2", pm_kDriveUnknown},
    {"securityfs", pm_kDriveUnknown}, {"debugfs", pm_kDriveUnknown},     {"tracefs", pm_kDriveUnknown},
    {"mqueue", pm_kDriveUnknown},     {"hugetlbfs", pm_kDriveUnknown},   {"pstore", pm_kDriveUnknown},
    {"bpf", pm_kDriveUnknown},        {"autofs", pm_kDriveUnknown},      {"configfs", pm_kDriveUnknown},
    {"fusectl", pm_kDriveUnknown},    {"binfmt_misc", pm_kDriveUnknown}, {"efivarfs", pm_kDriveUnknown},
    {"rpc_pipefs", pm_kDriveUnknown}, {"nsfs", pm_kDriveUnknown},        {"selinuxfs", pm_kDriveUnknown},
    {"tmpfs", pm_kDriveRamDisk},      {"ramfs", pm_kDriveRamDisk},       {"nfs", pm_kDriveRemote},
    {"nfs4", pm_kDriveRemote},        {"cifs", pm_kDriveRemote},         {"smb3", pm_kDriveRemote},
    {"smbfs", pm_kDriveRemote},       {"fuse.sshfs", pm_kDriveRemote},   {"9p", pm_kDriveRemote},
    {"afs", pm_kDriveRemote},         {"ceph", pm_kDriveRemote},         {"iso9660", pm_kDriveCdRom},
    {"udf", pm_kDriveCdRom},          {"vfat", pm_kDriveRemovable},      {"msdos", pm_kDriveRemovable},
    {"exfat", pm_kDriveRemovable},
};

// "\040" and the like of the mount table back into their characters.
std::string sUnescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only with three octal digits after it: "USB\040A" gives
        // octal 40, which is 32, a space. Otherwise it is kept as an ordinary character.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string oct = field.substr(i + 1, 3);
            if (oct.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// True when the mount point (ending in '/') is the folder or lies below it.
bool bBelow(const std::string& point, const std::string& folder) {
    // The closing '/' on both sides keeps "/process/" from matching "/proc/".
    return point.rfind(folder, 0) == 0;
}
// The kernel's removable flag of a block device "/dev/sdb1": /sys/block/sdb/removable.
bool bRemovableDevice(const std::string& source) {
    if (source.rfind("/dev/", 0) != 0) return false;
    std::string dev = source.substr(5);
    const std::string base = sBlock().empty() ? "/sys/block/" : sBlock();
    // Partitions have no entry of their own in /sys/block, so the name is shortened until one is
    // found: "sdb1" has none, "sdb" has. The first flag that can be read decides.
    for (std::string name = dev; !name.empty(); name.pop_back()) {
        std::ifstream in(base + (base.back() == '/' ? "" : "/") + name + "/removable");
        int flag = 0;
        if (in >> flag) return flag == 1;
    }
    return false;
}

} // namespace

void pm_vSetMountTable(const std::string& table, const std::string& blockDevices) {
    sTable() = table;
    sBlock() = blockDevices;
}

pm_EDriveType pm_eDriveType(const std::string& type, const std::string& source,
                            const std::string& mountPoint) {
    const std::string point = mountPoint.empty() || mountPoint.back() == '/' ? mountPoint : mountPoint + "/";
    if (bBelow(point, "/proc/") || bBelow(point, "/sys/")) return pm_kDriveUnknown;
    // Stands before the type table, so a root on tmpfs, for example, counts as fixed and not as a
    // RAM disk.
    if (mountPoint == "/") return pm_kDriveFixed;
    for (const TTypeRow& row : kTypes)
        if (type == row.sType) return row.eDrive;
    // For unlisted types such as ext4 the device decides, so a USB stick formatted with ext4 is
    // still removable.
    return bRemovableDevice(source) ? pm_kDriveRemovable : pm_kDriveFixed;
}

bool pm_bReadMounts(std::vector<pm_TMount>& out) {
    out.clear();
    std::ifstream in(sTable().empty() ? "/proc/self/mounts" : sTable());
    if (!in) return false;
    std::map<std::string, pm_TMount> byPoint; // a later mount over the same point hides the earlier one
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, point, type;
        if (!(fields >> source >> point >> type)) continue;
        // Unescaped only after the split, because a decoded space would break the field in two.
        source = sUnescape(source);
        point = sUnescape(point);
        if (point.empty() || point[0] != '/') continue;
        if (point.back() != '/') point += '/';
        const pm_EDriveType drive = pm_eDriveType(type, source, point);
        if (drive == pm_kDriveUnknown) {
            // A mount of an unlisted kind also covers what was mounted there before, so the
            // earlier entry must go.
            byPoint.erase(point);
            continue;
        }
        byPoint[point] = pm_TMount{source, point, type, drive};
    }
    for (auto& [point, mount] : byPoint)
        out.push_back(mount);
    return true;
}

// The folder must end in '/', as the stored points do: "/media/usb/" can match, "/media/usb"
// cannot. "/" is answered without reading the table.
bool pm_bIsDriveRoot(const std::string& folder) {
    if (folder == "/") return true;
    std::vector<pm_TMount> mounts;
    if (!pm_bReadMounts(mounts)) return false;
    return std::any_of(mounts.begin(), mounts.end(),
                       [&](const pm_TMount& m) { return m.sMountPoint == folder; });
}

std::string pm_sServerOf(const std::string& source) {
    std::string s = source;
    while (!s.empty() && (s[0] == '/' || s[0] == '\\'))
        s.erase(0, 1);
    // Both network notations end at the first separator: "//srv/share" and "srv:/export" give
    // "srv". A local source is not recognised as such: "/dev/sda1" gives "dev".
    const std::size_t end = s.find_first_of(":/\\");
    return end == std::string::npos ? s : s.substr(0, end);
}
