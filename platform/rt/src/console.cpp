#include "qv/rt/console.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace qv::rt {

namespace {

// The tag is read by every thread that writes a line, without a lock: each setConsoleTag makes a new copy
// and publishes it; old copies are kept, since a writer may still be reading one (a tag is set once or twice
// in a process's life). The list is never freed, so no line written during exit finds a freed tag.
std::atomic<const char*> processTag{""};
std::mutex tagsMutex;
std::vector<std::unique_ptr<char[]>>* tags = new std::vector<std::unique_ptr<char[]>>;

// Length of the longest prefix of text[0..n) that does not end inside a UTF-8 character.
std::size_t cutAtCharacter(const char* text, std::size_t n) {
    std::size_t lead = n;
    while (lead > 0 && n - lead < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0) return n;
    const auto c = static_cast<unsigned char>(text[lead - 1]);
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return (lead - 1) + length > n ? lead - 1 : n;
}

void writeAll(const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(STDOUT_FILENO, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace

void consoleLine(std::string_view tag, std::string_view text) {
    char line[kMaxConsoleLine];
    const std::size_t room = sizeof(line) - 1; // the last byte is kept for the newline
    std::size_t n = 0;
    if (!tag.empty()) {
        n = tag.size() < room - 1 ? tag.size() : room - 1;
        std::memcpy(line, tag.data(), n);
        line[n++] = ' ';
    }
    std::size_t t = text.size() < room - n ? text.size() : room - n;
    if (t < text.size()) t = cutAtCharacter(text.data(), t);
    std::memcpy(line + n, text.data(), t);
    n += t;
    if (n == 0 || line[n - 1] != '\n') line[n++] = '\n';
    writeAll(line, n);
}

void setConsoleTag(std::string_view tag) {
    auto copy = std::make_unique<char[]>(tag.size() + 1);
    if (!tag.empty()) std::memcpy(copy.get(), tag.data(), tag.size());
    copy[tag.size()] = '\0';
    std::lock_guard<std::mutex> lock(tagsMutex);
    processTag.store(copy.get(), std::memory_order_release);
    tags->push_back(std::move(copy));
}

std::string consoleTag() {
    return processTag.load(std::memory_order_acquire);
}

void consoleVPrintf(const char* fmt, va_list args) {
    char text[kMaxConsoleLine];
    const int n = std::vsnprintf(text, sizeof(text), fmt, args);
    if (n < 0) return;
    std::size_t len =
        static_cast<std::size_t>(n) < sizeof(text) ? static_cast<std::size_t>(n) : sizeof(text) - 1;
    if (len < static_cast<std::size_t>(n)) len = cutAtCharacter(text, len);
    consoleLine(processTag.load(std::memory_order_acquire), std::string_view(text, len));
}

void consolePrintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    consoleVPrintf(fmt, args);
    va_end(args);
}

} // namespace qv::rt
