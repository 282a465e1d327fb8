// history-db-gen SCHEMA.sql OUT.mdb: writes an empty production-history database from its schema text,
// only where OUT.mdb is missing (a rebuild never replaces the rows of a history that is there). The file
// is made as OUT.mdb.new beside it, synced and renamed into place, so a build cut off leaves no half file.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum EExit : int { kExitOk = 0, kExitUsage = 1, kExitFailed = 2 };

bool bSync(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

int nFail(const std::string& why, const std::string& temp) {
    std::fprintf(stderr, "history-db-gen: %s\n", why.c_str());
    std::error_code ec;
    if (!temp.empty()) fs::remove(temp, ec);
    return kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: history-db-gen SCHEMA.sql OUT.mdb\n");
        return kExitUsage;
    }
    const std::string schemaPath = argv[1], out = argv[2];
    std::error_code ec;
    if (fs::exists(out, ec)) return kExitOk;
    std::ifstream f(schemaPath);
    if (!f) return nFail("cannot read " + schemaPath, "");
    std::stringstream text;
    text << f.rdbuf();
    const fs::path folder = fs::path(out).has_parent_path() ? fs::path(out).parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) return nFail("cannot make the folder " + folder.string() + ": " + ec.message(), "");
    const std::string temp = out + ".new";
    fs::remove(temp, ec); // left by a cut-off build
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* err = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, ("BEGIN;\n" + text.str() + "\nCOMMIT;").c_str(), nullptr, nullptr, &err);
    const std::string why = rc == SQLITE_OK ? "" : err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) return nFail("cannot close " + temp, temp);
    if (rc != SQLITE_OK) return nFail(schemaPath + ": " + why, temp);
    if (!bSync(temp, O_RDONLY) || ::rename(temp.c_str(), out.c_str()) != 0)
        return nFail("cannot write " + out, temp);
    bSync(folder.string(), O_RDONLY | O_DIRECTORY);
    return kExitOk;
}
