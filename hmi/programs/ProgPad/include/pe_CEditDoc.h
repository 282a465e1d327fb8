// The editor's minimal document: its own modified flag; it holds no text (the view does).
#pragma once

class pe_CEditDoc {
public:
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool OnNewDocument() {
        m_bModified = false;
        return true;
    }
    template <typename A> void Serialize(A&) {}

private:
    bool m_bModified = false;
};
