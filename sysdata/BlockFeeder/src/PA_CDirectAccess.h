// Program text from the MDI editor: the accessor of MDI operation.
//
// The main program (the MDI program, or in AUTO operation the path's main program) comes from the editor's
// text; the programs it calls come from their files. The editor is a text source that the MDI screen hands
// over (PA_IEditorText): each chunk is built from one copy of the whole text, taken at the start of the
// request, so a chunk never mixes two states of the text.
#pragma once

#include <mutex>
#include <vector>

#include "PA_CAccess.h"
#include "PA_CFileAccess.h"
#include "PA_IEditorText.h"

class PA_CDirectAccess : public PA_CAccess {
public:
    PA_CDirectAccess(MAP_TData* map, PA_TPData* data, unsigned char graphics, unsigned char path,
                     PA_CError* error);

    void PA_vProcess() override;
    void PA_vClose() override { m_Files.PA_vClose(); }
    void PA_vSetExitResetOn() override;

    // The editor text source, or nullptr. Waits for a copy of the old source that is being taken, so the
    // old source is not touched after this returns. Any thread.
    void PA_vSetEditor(PA_IEditorText* editor);

private:
    // True when the request names the program that lives in the editor.
    bool PA_bIsEditorProgram() const;
    // Reads a chunk from the editor text, numbered from the request line: line n of the text is editor
    // line n - 1; a record's position is its line's character index.
    void PA_vEditorChunk();

    PA_CFileAccess m_Files; // called programs
    mutable std::mutex m_EditorLock;
    PA_IEditorText* m_pEditor = nullptr;
    std::vector<PA_TEditorLine> m_Lines; // the copy of the text the current chunk is read from
};
