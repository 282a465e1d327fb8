/*
 * Moves the tool records between memory and their 512-byte file. Reading goes record by record and
 * stops at the first incomplete one; writing packs the records into one buffer, puts it into a
 * temporary file and renames that into place. Both look the file up without regard to case.
 */
#include "tl_ToolFile.h"

#include "FL_FindNoCase.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// An item size of 1 makes the result a byte count, so a short write shows.
std::size_t nFwrite(const void* bytes, std::size_t size, std::FILE* file) {
    return std::fwrite(bytes, 1, size, file);
}
tl_TWrite& writer() {
    static tl_TWrite w = &nFwrite;
    return w;
}

} // namespace

void tl_vSetWriter(tl_TWrite w) {
    writer() = w != nullptr ? w : &nFwrite;
}

bool tl_bReadFile(const std::string& root, tl_TTools& tools) {
    const std::optional<std::string> path = FL_bFindFileNoCase(root, kTlFileName);
    if (!path) return false;
    std::FILE* f = std::fopen(path->c_str(), "rb");
    if (f == nullptr) return false;
    bool whole = true;
    for (tl_TTool& t : tools) {
        // Read into a local first, so a record cut short does not reach t.
        tl_TFileRecord r{};
        if (std::fread(&r, sizeof r, 1, f) != 1) {
            whole = false;
            break;
        }
        t.nMinutes = r.nMinutes;
        t.dSeconds = r.dSeconds;
        t.dTotal = r.dTotal;
        t.nTargetTime = r.nTargetTime;
        t.nCount = r.nCount;
        t.nTargetCount = r.nTargetCount;
    }
    std::fclose(f);
    return whole;
}

bool tl_bWriteFile(const std::string& root, const tl_TTools& tools) {
    unsigned char bytes[kTlFileBytes];
    for (std::size_t k = 0; k < tools.size(); ++k) {
        const tl_TTool& t = tools[k];
        // Copied field by field, as tl_TTool has another order and padding.
        const tl_TFileRecord r{t.nMinutes, t.dSeconds, t.dTotal, t.nTargetTime, t.nCount, t.nTargetCount};
        std::memcpy(bytes + k * sizeof r, &r, sizeof r);
    }
    // The folder as the file is found (any case), else the spelling of the writers.
    const std::optional<std::string> found = FL_bFindFileNoCase(root, kTlFileName);
    std::string path;
    if (found) {
        path = *found;
    } else {
        const std::optional<std::string> folder = FL_bFindFileNoCase(root, kTlFolder);
        path = (folder ? *folder : root + kTlFolder) + "/" + kTlBaseName;
    }
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = writer()(bytes, sizeof bytes, f) == sizeof bytes;
    // fflush empties the stdio buffer and fsync brings the data to disk before the rename puts it
    // under the final name. ok stands last in these lines, so the file is closed even after a
    // failure.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
