/*
 * Makes a uniquely named folder under the system's temporary directory, fills it on request and
 * deletes it with the object.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "diskaid-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so templ holds the real name afterwards.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ + "/";
}

TempDir::~TempDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& relative, const std::string& content) const {
    std::filesystem::path full = path_ + relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}

std::string TempDir::folder(const std::string& relative) const {
    std::filesystem::create_directories(path_ + relative);
    return path_ + relative;
}
