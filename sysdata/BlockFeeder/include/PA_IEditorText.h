// The MDI program text as the block feeder reads it.
//
// The MDI screen owns the editor; the feeder reads the text from its own worker thread. So the screen does
// not hand over a widget but a text source that any thread may ask for a consistent copy of the text: the
// screen implements PA_IEditorText, typically by keeping a copy of the text (refreshed on every change, on
// its GUI thread) under a lock of its own, and the feeder reads only the copy it gets while it builds a
// chunk. PA_vSnapshot must not wait for the GUI thread: the GUI thread may itself be waiting in
// PA_CPAccess::PA_vSetEditor for the copy to end.
//
// Hand-over through the system map (double 79602, MAP_Layout::kdMDIEditor): the MDI screen publishes its
// source by storing PA_dEditorToMap(source) there, a non-zero value, at its creation and at every show, and
// stores 0.0 before it destroys the source. The operator shell turns a non-zero value back with
// PA_pEditorFromMap and gives it to the MDI feeder (PA_CPAccess::PA_vSetEditor); it gives the feeder nullptr
// when the value is 0.0 and before the screen is destroyed. PA_vSetEditor waits for a copy in progress, so
// once it has returned the feeder no longer touches the old source. The value is an address: only the process
// that wrote it may turn it back.
//
// Header only: the MDI screen implements it without linking the feeder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One line of the editor's text, without its line end.
struct PA_TEditorLine {
    std::string sText;      // UTF-8
    std::int32_t lPosition; // character index of the line's first character in the editor
};

class PA_IEditorText {
public:
    virtual ~PA_IEditorText() = default;
    // The whole text as it stands at one moment, one entry per line. Called from the feeder's thread.
    virtual void PA_vSnapshot(std::vector<PA_TEditorLine>& lines) const = 0;
};

// Splits a plain text into editor lines: lines end at LF (a CR before it is dropped); character indices
// count UTF-8 characters (not bytes) and every character of a line end (LF one, CR LF two), as a plain-text
// editor counts its positions. A text that ends with a line end has no empty line after it.
inline void PA_vSplitEditorText(std::string_view text, std::vector<PA_TEditorLine>& lines) {
    lines.clear();
    std::int32_t position = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool lineEnd = end != std::string_view::npos;
        if (!lineEnd) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (lineEnd && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({std::string(line), position});
        for (std::size_t i = start; i < end; ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
        if (lineEnd) ++position;
        start = end + 1;
    }
}

// The map value of the hand-over: the source's address, 0.0 for none. Addresses of this host are below
// 2^53 and so exact in a double.
inline double PA_dEditorToMap(const PA_IEditorText* source) {
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(source));
}

inline PA_IEditorText* PA_pEditorFromMap(double value) {
    if (!(value >= 1.0) || value >= 9007199254740992.0) return nullptr;
    return reinterpret_cast<PA_IEditorText*>(static_cast<std::uintptr_t>(value));
}
