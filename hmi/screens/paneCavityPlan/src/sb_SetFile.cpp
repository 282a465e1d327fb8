/*
 * Turns a boring set into bytes and back, and moves whole files to and from disk. A set to save
 * goes through sb_sLayoutBytes, sb_sToStored and sb_eWriteFile; loading runs the chain backwards
 * through sb_bReadFile, sb_sFromStored and sb_eParseLayout. The steps are separate calls, and a
 * stored file parsed without sb_sFromStored has shifted records as soon as one data byte was 0x0A.
 * Two process-wide fault limits let tests break a write or a read part-way.
 */
#include "sb_SetFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Each limit counts from the start of a single call and stays set for later calls until it is
// changed.
std::int64_t g_nWriteFault = -1;
std::int64_t g_nReadFault = -1;

constexpr char kLineFeed = '\x0A';
constexpr char kReturn = '\x0D';
constexpr std::size_t kCount = sizeof(std::int32_t);
constexpr std::size_t kConditionBytes = 5 * sizeof(double) + 2 * sizeof(std::int32_t);

template <typename T> void vPut(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A reader over the bytes that copies what there is and leaves the rest of the target as it was.
class CReader {
public:
    explicit CReader(const std::string& b) : m_sBytes(b) {}
    // The position moves on by n even when fewer bytes were there, so after a short read each
    // later one copies nothing and its target keeps its preset value.
    void vRead(void* target, std::size_t n) {
        const std::size_t have = m_nAt < m_sBytes.size() ? std::min(n, m_sBytes.size() - m_nAt) : 0;
        if (have > 0) std::memcpy(target, m_sBytes.data() + m_nAt, have);
        m_nAt += n;
    }

private:
    const std::string& m_sBytes;
    std::size_t m_nAt = 0;
};

bool bFinite(double v) {
    return std::isfinite(v);
}

} // namespace

std::string sb_sLayoutBytes(const sb_TSet& set) {
    std::string out;
    out.reserve(2 * kCount + set.aBore.size() * sizeof(sb_TBoreRecord) +
                set.aGroove.size() * sizeof(sb_TGrooveRecord) + kConditionBytes);
    vPut(out, static_cast<std::int32_t>(set.aBore.size()));
    for (const CBoreStruct& b : set.aBore) {
        // Zeroing the record gives the header its zeros; the fields fill the other 92 bytes
        // without padding.
        sb_TBoreRecord r{};
        r.nBase = b.nBase;
        r.dX = b.dX;
        r.dY = b.dY;
        r.dZ = b.dZ;
        r.dDepth = b.dDepth;
        for (int k = 0; k < sb_kSpindles; ++k)
            r.anFlag[k] = b.anFlag[static_cast<std::size_t>(k)];
        vPut(out, r);
    }
    vPut(out, static_cast<std::int32_t>(set.aGroove.size()));
    for (const CGrooveStruct& g : set.aGroove) {
        sb_TGrooveRecord r{};
        r.nBase = g.nBase;
        r.dX = g.dX;
        r.dY = g.dY;
        r.dLength = g.dLength;
        r.dDepth = g.dDepth;
        vPut(out, r);
    }
    const sb_TConditions& c = set.tCond;
    for (double v : {c.dSafety, c.dApproach, c.dApproachSpeed, c.dCutSpeed, c.dGrooveSpeed})
        vPut(out, v);
    vPut(out, c.nMirrorX);
    vPut(out, c.nMirrorY);
    return out;
}

sb_EParse sb_eParseLayout(const std::string& bytes, const sb_TConditions& current, sb_TSet& out) {
    // Rows are gathered in a local set, so a refusal further down leaves out untouched.
    sb_TSet set;
    set.tCond = current;
    CReader in(bytes);
    std::int32_t n = 0;
    in.vRead(&n, sizeof n);
    if (n < 0 || n > sb_kMaxBore) return sb_kBadCount;
    for (int i = 0; i < n; ++i) {
        // Zeroed anew for each row: a file cut inside a row gives zeros for the missing fields,
        // not those of the row before.
        sb_TBoreRecord r{};
        in.vRead(&r, sizeof r);
        CBoreStruct b;
        b.nBase = r.nBase;
        b.dX = r.dX;
        b.dY = r.dY;
        b.dZ = r.dZ;
        b.dDepth = r.dDepth;
        for (int k = 0; k < sb_kSpindles; ++k)
            b.anFlag[static_cast<std::size_t>(k)] = r.anFlag[k];
        if (!bFinite(b.dX) || !bFinite(b.dY) || !bFinite(b.dZ) || !bFinite(b.dDepth)) return sb_kBadValue;
        set.aBore.push_back(b);
    }
    std::int32_t m = 0;
    in.vRead(&m, sizeof m);
    if (m < 0 || m > sb_kMaxGroove) return sb_kBadCount;
    for (int i = 0; i < m; ++i) {
        sb_TGrooveRecord r{};
        in.vRead(&r, sizeof r);
        CGrooveStruct g;
        g.nBase = r.nBase;
        g.dX = r.dX;
        g.dY = r.dY;
        g.dLength = r.dLength;
        g.dDepth = r.dDepth;
        if (!bFinite(g.dX) || !bFinite(g.dY) || !bFinite(g.dLength) || !bFinite(g.dDepth))
            return sb_kBadValue;
        set.aGroove.push_back(g);
    }
    sb_TConditions& c = set.tCond;
    for (double* v : {&c.dSafety, &c.dApproach, &c.dApproachSpeed, &c.dCutSpeed, &c.dGrooveSpeed}) {
        in.vRead(v, sizeof *v);
        if (!bFinite(*v)) return sb_kBadValue;
    }
    in.vRead(&c.nMirrorX, sizeof c.nMirrorX);
    in.vRead(&c.nMirrorY, sizeof c.nMirrorY);
    out = std::move(set);
    return sb_kParsed;
}

std::string sb_sToStored(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        // A return already in the data gets no mark: 0D 0A becomes 0D 0D 0A, and reading drops
        // only the second 0D.
        if (c == kLineFeed) out.push_back(kReturn);
        out.push_back(c);
    }
    return out;
}

std::string sb_sFromStored(const std::string& stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Only the return directly before a line feed is dropped; one at the very end has no
        // successor and stays.
        if (stored[i] == kReturn && i + 1 < stored.size() && stored[i + 1] == kLineFeed) continue;
        out.push_back(stored[i]);
    }
    return out;
}

sb_EName sb_eCheckName(const std::string& name) {
    // Characters, not bytes: a UTF-8 continuation byte belongs to the character before it.
    std::size_t chars = 0;
    // For "12가" two of the five bytes match 10xxxxxx, which leaves 3 characters.
    for (unsigned char c : name)
        if ((c & 0xC0u) != 0x80u) ++chars;
    if (chars != 4) return sb_kNameLength;
    // Bytes suffice here: no byte of a multi-byte UTF-8 character lies between '0' and '9'.
    for (char c : name)
        if (c < '0' || c > '9') return sb_kNameDigits;
    return sb_kNameOk;
}

const char* sb_szNameMessage(sb_EName e) {
    switch (e) {
    case sb_kNameLength:
        return "파일이름은 4자리로 입력해주세요.";
    case sb_kNameDigits:
        return "파일이름은 숫자를 사용하세요.";
    case sb_kNameOk:
        break;
    }
    return "";
}

sb_EWrite sb_eWriteFile(const std::string& path, const std::string& bytes, std::string* error) {
    // Beside the target and thus normally on the same file system, which rename needs to replace
    // the old file in one step.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error != nullptr) *error = std::strerror(errno);
        return sb_kNotCreated;
    }
    bool ok = true;
    std::size_t at = 0;
    while (ok && at < bytes.size()) {
        std::size_t n = bytes.size() - at;
        if (g_nWriteFault >= 0) {
            const std::size_t left = static_cast<std::size_t>(
                std::max<std::int64_t>(0, g_nWriteFault - static_cast<std::int64_t>(at)));
            // A limit of 3 lets one write of 3 bytes through; the next pass has nothing left and
            // fails as a full disk would.
            if (left == 0) {
                errno = ENOSPC;
                ok = false;
                break;
            }
            n = std::min(n, left);
        }
        const ssize_t w = ::write(fd, bytes.data() + at, n);
        if (w < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure, or the loop could spin for ever.
        if (w <= 0) {
            ok = false;
            break;
        }
        at += static_cast<std::size_t>(w);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    const int saved = errno;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        if (error != nullptr) *error = std::strerror(saved != 0 ? saved : errno);
        ::unlink(temp.c_str());
        return sb_kWriteFailed;
    }
    return sb_kWritten;
}

bool sb_bReadFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    bool ok = true;
    for (;;) {
        // Checked before the read, so that want below is at least 1; a want of 0 would look like
        // the end of the file.
        if (g_nReadFault >= 0 && static_cast<std::int64_t>(bytes.size()) >= g_nReadFault) {
            ok = false;
            break;
        }
        std::size_t want = sizeof buffer;
        if (g_nReadFault >= 0)
            want = std::min<std::size_t>(want, static_cast<std::size_t>(g_nReadFault) - bytes.size());
        const ssize_t r = ::read(fd, buffer, want);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return ok;
}

bool sb_bCreateEmpty(const std::string& path) {
    // O_EXCL joins the check and the creation in one step, so a file made by another process in
    // between is not taken over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

void sb_vSetWriteFaultAfter(std::int64_t bytes) {
    g_nWriteFault = bytes;
}
void sb_vSetReadFaultAfter(std::int64_t bytes) {
    g_nReadFault = bytes;
}
