// The explorer's file operations: copy and move by marking and pasting, rename in place, delete after a
// question, cancel; each keeps the program's comment with it (pm_Folder.h).
#include "pm_CListView.h"

#include "pm_Folder.h"
#include "pm_Notify.h"

#include <QKeyEvent>

#include <cctype>

namespace {

// The size test comes first so that b[i] stays in range in the loop. The casts are needed because
// std::tolower is undefined for a negative char, which a byte above 127 can be.
bool bSameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

// ---- copy and move ----------------------------------------------------------------------------------------

void pm_CListView::pm_vCopyFile() {
    vMarkFile(false);
}

void pm_CListView::pm_vMoveFile() {
    vMarkFile(true);
}

// Copy and move share this path and differ in the flag they set. The two flags are kept exclusive
// here, so a paste has one meaning. Nothing is copied or moved until pm_vPasteFile runs.
void pm_CListView::vMarkFile(bool move) {
    if (m_bFilesOnly) {
        // The row index is saved because the redraw rebuilds the list; the same index is then
        // selected again.
        const int row = m_nCurrent;
        m_bFilesOnly = false;
        pm_vRedrawScreen();
        pm_bSelectFileItem(row);
        pm_vSetCurrentItem(row);
    }
    if (!bListHasFocus()) return;
    // Marking again what is marked says so; a mark of the other kind gives way.
    bool& pending = move ? m_bMovePending : m_bCopyPending;
    // A repeated mark returns before the path is stored, so the file marked first stays the marked
    // one even if the cursor now stands on another row.
    if (pending) {
        pm_vSendMessage(szMsg(move ? pm_kMsgMoveAgain : pm_kMsgCopyAgain));
        return;
    }
    (move ? m_bCopyPending : m_bMovePending) = false;
    // A name conflict arises from a copy, so it falls together with the copy mark. This happens
    // before the row is checked: a move tried on a folder still drops an earlier copy mark.
    if (move) m_bConflictPending = false;
    const pm_TRow* row = tpRow(m_nCurrent);
    if (row == nullptr) {
        pm_vSendMessage(szMsg(pm_kMsgNoSelection));
        return;
    }
    if (row->eKind != pm_kRowFile) {
        pm_vSendMessage(szMsg(pm_kMsgFilesOnly));
        return;
    }
    // The full source path and the bare name are kept apart: marking "/a/x.nc" stores "/a/x.nc"
    // here and "x.nc" in m_sCaFileName, which the paste appends to the folder open at that time.
    m_sCaBuffer = row->sPath;
    pm_vSplitFile(row->sPath);
    pm_vSendMessage(szMsg(move ? pm_kMsgMoveSelected : pm_kMsgCopySelected));
    // Set last, so that each early return above leaves this kind of mark unset.
    pending = true;
}

void pm_CListView::pm_vSplitFile(const std::string& path) {
    m_sCaFileName = pm_sFileName(path);
}

// ---- paste ------------------------------------------------------------------------------------------------

void pm_CListView::pm_vPasteFile(int mode) {
    m_bPasteConflictOccurred = false;
    // Joined without a separator, so m_sCurrentDir must end in '/'.
    const std::string target = m_sCurrentDir + m_sCaFileName;

    // Overwriting is the confirmed form of a paste. It uses up the mark whether it succeeds or
    // fails, and a failure text is shown after the list has been rebuilt.
    if (mode == kPasteOverwrite) {
        std::string failure;
        if (m_bCopyPending) {
            const pm_EResult r = pm_eCopyProgram(m_sCaBuffer, target, true);
            if (r != pm_kDone) failure = sFailure(r);
            m_bCopyPending = false;
            m_bConflictPending = false;
        } else if (m_bMovePending) {
            // A move never replaces a file, not even when replacing was confirmed.
            const pm_EResult r = pm_eMoveProgram(m_sCaBuffer, target);
            if (r != pm_kDone) failure = sFailure(r);
            m_bMovePending = false;
        }
        if (!m_bNetwork) vEndTemporaryConnection();
        m_sLastTarget = target;
        vRebuildAndSelectFirst(failure);
        return;
    }

    // Both conditions count: a pending conflict alone does not mean that a name is being typed,
    // and without a conflict the text in that line is a comment, not a file name.
    if (m_bConflictPending && bCommentHasFocus()) {
        // The paste under a name the operator typed into the message line.
        const std::string name = pm_sWithDefaultExtension(m_opComment->text().toStdString());
        if (!pm_bIsPlainName(name)) {
            pm_vSendMessage(szMsg(pm_kMsgExists));
            return;
        }
        // The folder comes from the paste that met the conflict, not from the folder open now.
        // With a last target of "/a/x.nc" and "y.nc" typed, the copy goes to "/a/y.nc".
        const std::string folder = pm_tSplitPath(m_sLastTarget).sFolder;
        const pm_EResult r = pm_eCopyProgram(m_sCaBuffer, folder + name, false);
        if (r == pm_kExists) {
            // An existing name asks again; nothing is replaced.
            pm_vSendMessage(szMsg(pm_kMsgExists));
            m_opComment->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Other failures also leave the conflict and the copy mark standing, so the operator can
        // enter another name and press Return again.
        if (r != pm_kDone) {
            pm_vSendMessage(sFailure(r));
            return;
        }
        m_bConflictPending = false;
        m_bCopyPending = false;
        if (!m_bNetwork) vEndTemporaryConnection();
        m_opComment->pm_vEraseComment();
        m_opComment->pm_vCancel();
        pm_vRedrawScreen();
        setFocus(Qt::OtherFocusReason);
        pm_bSelectFileItem(0);
        pm_vSetCurrentItem(nRows() > 0 ? 0 : -1);
        return;
    }
    if (bCommentHasFocus()) return;
    if (!m_bCopyPending && !m_bMovePending) {
        pm_vSendMessage(szMsg(pm_kMsgNoSelection));
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // Remembered before the copy is tried, because bConflictKey and the typed-name branch above
    // take the target from here after a conflict.
    m_sLastTarget = target;
    std::string failure;
    if (m_bCopyPending) {
        const pm_EResult r = pm_eCopyProgram(m_sCaBuffer, target, false);
        if (r == pm_kExists) {
            if (mode == kPasteAsk) pm_vSendMessage(szMsg(pm_kMsgExists));
            // The copy mark stays set along with the conflict, so the answer can still finish the
            // copy. The second flag reports the conflict of this one call and is cleared at the
            // start of the next paste.
            m_bConflictPending = true;
            m_bPasteConflictOccurred = true;
            return;
        }
        if (r != pm_kDone) {
            // The copy stays marked: another folder may take it.
            if (mode != kPasteOneOfMany) pm_vSendMessage(sFailure(r));
            return;
        }
        m_bCopyPending = false;
    } else {
        const pm_EResult r = pm_eMoveProgram(m_sCaBuffer, target);
        if (r != pm_kDone && mode != kPasteOneOfMany) failure = sFailure(r);
        // Unlike a copy, a move loses its mark even when it fails; the file then has to be marked
        // again.
        m_bMovePending = false;
    }
    // Reached when the mark is used up. The returns above that keep a copy marked skip this, since
    // a later paste still has to read the source.
    if (!m_bNetwork) vEndTemporaryConnection();
    vRebuildAndSelectFirst(failure);
}

void pm_CListView::vRebuildAndSelectFirst(const std::string& message) {
    pm_vRedrawScreen();
    pm_bSelectFileItem(0);
    // An empty list gets -1, so that m_nCurrent does not point at a row that is not there.
    pm_vSetCurrentItem(nRows() > 0 ? 0 : -1);
    // A failure's text outlasts the comment the selection shows.
    if (!message.empty()) pm_vSendMessage(message);
}

std::string pm_CListView::sFailure(int result) const {
    if (result == pm_kExists) return szOwn(pm_kOwnExists);
    if (result == pm_kNoSpace) return pm_kszDiskFull;
    return szOwn(pm_kOwnFailed);
}

// Answers the question left by a copy onto an existing name. 'R' replaces the remembered target,
// 'S' lets the operator type another name, and other keys drop the copy. It returns true in each
// case, so the key counts as used.
bool pm_CListView::bConflictKey(UINT key) {
    if (key == 'R') {
        const pm_EResult r = pm_eCopyProgram(m_sCaBuffer, m_sLastTarget, true);
        m_bConflictPending = false;
        m_bCopyPending = false;
        if (!m_bNetwork) vEndTemporaryConnection();
        pm_vSendMessage(r == pm_kDone
                            ? std::string()
                            : std::string(r == pm_kNoSpace ? pm_kszDiskFull : szOwn(pm_kOwnFailed)));
        pm_vRedrawScreen();
        return true;
    }
    if (key == 'S') {
        // Both pending flags stay set here: they make pm_vCommentReturn treat the next Return as a
        // paste under the typed name.
        m_opComment->pm_vEraseComment();
        m_opComment->setFocus(Qt::OtherFocusReason);
        return true;
    }
    m_bConflictPending = false;
    m_bCopyPending = false;
    pm_vSendMessage({});
    return true;
}

// Return in the message line has two meanings, and the pending conflict decides between them:
// paste under the typed name, or store the text as a comment.
void pm_CListView::pm_vCommentReturn() {
    if (m_bConflictPending)
        pm_vPasteFile(kPasteAsk);
    else
        m_opComment->pm_vUpdateComment();
}

void pm_CListView::pm_vCancel() {
    pm_vSendMessage(szMsg(pm_kMsgCancelled));
    m_bCopyPending = false;
    m_bMovePending = false;
    m_bConflictPending = false;
    if (!m_bNetwork) vEndTemporaryConnection();
}

// ---- rename -----------------------------------------------------------------------------------------------

QLineEdit* pm_CListView::pm_opRenameFile(int& refused, const std::string& mainProg,
                                         const std::string& subProg, int autoRun) {
    refused = 0;
    if (!bListHasFocus()) return nullptr;
    const pm_TRow* row = tpRow(m_nCurrent);
    if (row == nullptr || row->eKind != pm_kRowFile) return nullptr;
    const std::string base = pm_tSplitPath(row->sPath).sBase;
    // Names are compared without folder and extension: "/a/Part.nc" matches a mainProg of "PART".
    // The lock holds only while autoRun is not 0.
    if ((bSameNoCase(base, mainProg) || bSameNoCase(base, subProg)) && autoRun != 0) {
        refused = 1;
        return nullptr;
    }
    if (m_opLabelEdit) delete m_opLabelEdit.data();
    QTreeWidgetItem* item = topLevelItem(m_nCurrent);
    auto* edit = new QLineEdit(viewport());
    edit->setObjectName(QStringLiteral("pm_LabelEdit"));
    edit->setFont(font());
    edit->setText(item->text(0));
    edit->selectAll();
    const QRect cell = visualItemRect(item);
    edit->setGeometry(cell.x(), cell.y(), columnWidth(0), cell.height());
    edit->installEventFilter(this);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    m_opLabelEdit = edit;
    m_nLabelRow = m_nCurrent;
    return edit;
}

bool pm_CListView::eventFilter(QObject* watched, QEvent* e) {
    if (m_opLabelEdit && watched == m_opLabelEdit.data()) {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                vEndLabelEdit(true);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                vEndLabelEdit(false);
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the field accepts the text as Return does. The event is passed on, because
            // QLineEdit has its own work to do on losing focus.
            vEndLabelEdit(true);
            return false;
        }
    }
    return QTreeWidget::eventFilter(watched, e);
}

void pm_CListView::vEndLabelEdit(bool accepted) {
    if (!m_opLabelEdit) return;
    QLineEdit* edit = m_opLabelEdit.data();
    // Cleared before the field is hidden and the focus moves, since both can raise a FocusOut that
    // would otherwise end the same edit twice.
    m_opLabelEdit = nullptr;
    edit->removeEventFilter(this);
    const std::string text = edit->text().toStdString();
    const int row = m_nLabelRow;
    m_nLabelRow = -1;
    edit->hide();
    // Deleted later because this runs inside an event of the field itself.
    edit->deleteLater();
    setFocus(Qt::OtherFocusReason);
    // A cancelled edit is reported with a null text. The text pointer refers to a local string, so
    // the receiver may use it only during the call.
    pm_TNmLvDispInfo n{
        {this, static_cast<UINT>(pm_kIdList), pm_LVN_ENDLABELEDIT}, row, accepted ? text.c_str() : nullptr};
    if (m_opHost != nullptr)
        OD_lSendHostMessage(m_opHost, WM_NOTIFY, pm_kIdList, reinterpret_cast<LPARAM>(&n));
}

void pm_CListView::vOnEndLabelEdit(int row, const char* text) {
    const pm_TRow* r = tpRow(row);
    if (r == nullptr || text == nullptr || text[0] == '\0' || r->eKind != pm_kRowFile) return;
    std::string renamed;
    const pm_EResult result = pm_eRenameProgram(r->sPath, text, renamed);
    if (result != pm_kDone) {
        // The row keeps its name; a name of another file or folder says why.
        pm_vSendMessage(sFailure(result));
        return;
    }
    // The stored path has to follow the file, or the next operation on this row would look for the
    // old name.
    m_aRows[static_cast<std::size_t>(row)].sPath = renamed;
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(0, QString::fromStdString(pm_sFileName(renamed)));
    vShowCount();
}

// ---- delete -----------------------------------------------------------------------------------------------

int pm_CListView::pm_nDeleteFile(const std::string& mainProg, const std::string& subProg, int) {
    const pm_TRow* row = tpRow(m_nCurrent);
    if (row == nullptr) return kDeleteNothing;
    if (row->eKind != pm_kRowFile) {
        pm_vSendMessage(szMsg(pm_kMsgDeleteFilesOnly));
        return kDeleteNothing;
    }
    const std::string base = pm_tSplitPath(row->sPath).sBase;
    if (bSameNoCase(base, mainProg) || bSameNoCase(base, subProg)) return kDeleteRefused;
    // The path is copied, so the answer applies to the file that was asked about even if the
    // selection changes meanwhile.
    m_sDelete = row->sPath;
    pm_vSendMessage(szMsg(pm_kMsgDeleteAsk));
    m_bDeletePending = true;
    return kDeleteAsked;
}

bool pm_CListView::bDeleteKey(UINT key) {
    // Cleared before the key is looked at: one key settles the question, and keys other than the
    // two below leave the file alone.
    m_bDeletePending = false;
    if (key == 'Y' || key == 'H') {
        const pm_EResult r = pm_eDeleteProgram(m_sDelete);
        pm_vSendMessage({});
        vRebuildAndSelectFirst(r == pm_kDone ? std::string() : sFailure(r));
        return true;
    }
    pm_vSendMessage({});
    return true;
}
