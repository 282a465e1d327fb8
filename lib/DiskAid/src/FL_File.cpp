#include "FL_File.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void FL_vGetModulePath(char* out) {
    if (out == nullptr) return;
    out[0] = '\0';
    char path[FL_MODULE_PATH_SIZE];
    // readlink does not terminate and silently cuts: a result that fills the whole buffer may be cut.
    ssize_t len = readlink("/proc/self/exe", path, sizeof(path));
    if (len <= 0 || len >= static_cast<ssize_t>(sizeof(path))) return;
    path[len] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return;
    slash[1] = '\0';
    std::memcpy(out, path, static_cast<size_t>(slash - path) + 2);
}

long FL_lGetFileSize(FILE* f) {
    if (f == nullptr) return -1;
    long pos = std::ftell(f);
    if (pos < 0) return -1;
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    std::fseek(f, pos, SEEK_SET);
    return size;
}

int FL_bExistFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return 0;
    // Linux opens a folder for reading too; the control's callers ask about files.
    struct stat st;
    bool isFile = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    std::fclose(f);
    return isFile ? 1 : 0;
}

std::string FL_sInstallRoot() {
    std::string root;
    if (const char* env = std::getenv("QV_ROOT"); env != nullptr && *env != '\0') {
        root = env;
        if (root.back() != '/') root += '/';
        return root;
    }
    char buf[FL_MODULE_PATH_SIZE] = {};
    FL_vGetModulePath(buf);
    root = buf;
    // root is "<folder>/": a folder named as the tools' lies in the root.
    const std::string tools = std::string("/") + kFL_ToolsFolder + "/";
    if (root.size() > tools.size() && root.compare(root.size() - tools.size(), tools.size(), tools) == 0)
        root.resize(root.size() - tools.size() + 1);
    return root;
}
