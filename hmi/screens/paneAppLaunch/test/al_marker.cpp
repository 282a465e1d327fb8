// A fixture program of the launcher's tests: writes a marker file named after itself into $AL_MARKER_DIR,
// then, when $AL_HOLD_FILE is set, waits until that file exists (at most a minute) before it ends.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int, char** argv) {
    namespace fs = std::filesystem;
    const char* dir = std::getenv("AL_MARKER_DIR");
    if (dir == nullptr) return 2;
    const std::string name = fs::path(argv[0]).filename().string();
    {
        std::ofstream out(fs::path(dir) / (name + ".tmp"));
        out << argv[0] << "\n";
    }
    fs::rename(fs::path(dir) / (name + ".tmp"), fs::path(dir) / name);
    if (const char* hold = std::getenv("AL_HOLD_FILE"))
        for (int i = 0; i < 6000 && !fs::exists(hold); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}
