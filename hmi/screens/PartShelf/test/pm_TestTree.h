// A fixture folder tree for the explorer's tests: a temporary folder that goes with the test.
#pragma once

#include <filesystem>
#include <string>

class pm_CTestTree {
public:
    // A new, empty folder under base (the system's temporary folder when empty).
    explicit pm_CTestTree(const std::string& base = {});
    ~pm_CTestTree();
    pm_CTestTree(const pm_CTestTree&) = delete;
    pm_CTestTree& operator=(const pm_CTestTree&) = delete;

    // The folder, ending in '/'.
    const std::string& sRoot() const { return m_sRoot; }
    // Writes a file under the root (folders made as needed) and returns its path.
    std::string sWrite(const std::string& relative, const std::string& bytes) const;
    std::string sRead(const std::string& relative) const;
    bool bExists(const std::string& relative) const;
    // The names in a folder under the root, sorted.
    std::string sList(const std::string& relative = {}) const;

private:
    std::string m_sRoot;
};
