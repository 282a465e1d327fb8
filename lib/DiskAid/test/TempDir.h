// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, ending with '/'.
    const std::string& path() const { return path_; }
    // Creates a file (and its folders) under the folder with the given content; returns its full path.
    std::string file(const std::string& relative, const std::string& content = "x") const;
    std::string folder(const std::string& relative) const;

private:
    std::string path_;
};
