// The ladder view: a scroll-area widget that shows one ladder program through its embedded edit manager,
// reads and writes the program files, prints, and in monitor mode shows the live state of every visible
// contact, coil and operand from the system and backup maps, repainting only when something changed.
//
// The window's events go to the manager (keys with Shift, clicks, double-clicks unless run mode 1, the
// mouse wheel as Page Up/Page Down, scrolling, size); its commands are public members a host calls.
#pragma once

#include "LadderEditManager.h"
#include "LadderProgramFile.h"

#include <QAbstractScrollArea>

#include <string>

struct MAP_TData;
struct MAP_TBData;
class QPagedPaintDevice;

// A command's state for a host's menu or buttons.
struct LadderCommandState {
    bool enabled = true;
    bool checked = false;
};

// The key number the edit manager takes for a Qt key: F1-F12, the page, end, home and arrow keys (0 for any
// other key).
unsigned ladderKeyOf(int qtKey);

class CLadderView : public QAbstractScrollArea {
public:
    static constexpr double kZoomInFactor = 1.2, kZoomOutFactor = 0.8333333333333334;

    explicit CLadderView(QWidget* parent = nullptr);
    ~CLadderView() override;

    LadderEditManager& manager() { return manager_; }
    LadderProgramFile& file() { return file_; }

    // ---- Configuration
    void SetIniFilePath(const char* directory) { lvxSetProgramPath(directory); }
    // Run mode 1 (a monitor in a host's window): double-clicks open nothing, and a click activates the
    // window without taking the keyboard focus from the host, whose keys drive the screen.
    void SetRunMode(int mode);
    int GetRunMode() const { return runMode_; }
    void SetMapData(MAP_TData* map, MAP_TBData* backupMap);

    // ---- Documents: 1 done, 0 when the file cannot be opened or created (the rungs stay as they were)
    int newDocument(int reload);
    int openDocument(const char* path);
    int saveDocument(const char* path);

    // ---- Monitoring
    void setMonitorMode(int on) { manager_.setMonitorMode(on); }
    int getMonitorMode() const { return manager_.getMonitorMode(); }
    // One live pass over the visible rows; repainted (without erasing) only when something changed.
    void Monitoring(int reset);
    // Repaints asked for (invalidations of the whole view or a cell), for hosts and tests.
    int repaints() const { return manager_.invalidations; }

    // ---- Commands (each gives the view the focus after it)
    void OnEditCut() { run(&LadderEditManager::OnEditCut); }
    void OnEditCopy() { run(&LadderEditManager::OnEditCopy); }
    void OnEditPaste() { run(&LadderEditManager::OnEditPaste); }
    void OnEditDelete() { run(&LadderEditManager::OnEditDelete); }
    void OnEditCell() { run(&LadderEditManager::OnEditCell); }
    void OnEditFind() { run(&LadderEditManager::OnEditFind); }
    void OnEditFindNext() { run(&LadderEditManager::OnEditFindNext); }
    void OnEditReplace() { run(&LadderEditManager::OnEditReplace); }
    void OnEditShift() { run(&LadderEditManager::OnEditShift); }
    void OnEditLineInsert() { run(&LadderEditManager::OnEditLineInsert); }
    void OnEditLineDelete() { run(&LadderEditManager::OnEditLineDelete); }
    void OnEditItemInsert() { run(&LadderEditManager::OnEditItemInsert); }
    void OnEditGoto() { run(&LadderEditManager::OnEditGoto); }
    void OnOptionScale() { run(&LadderEditManager::OnOptionScale); }
    void OnOptionEdge() { run(&LadderEditManager::OnOptionEdge); }
    void OnOptionGrid() { run(&LadderEditManager::OnOptionGrid); }
    void OnEditorAddress() { run(&LadderEditManager::OnEditorAddress); }
    void OnDrawSelect() { run(&LadderEditManager::OnDrawSelect); }
    void OnDrawRead() { run(&LadderEditManager::OnDrawRead); }
    void OnDrawReadNot() { run(&LadderEditManager::OnDrawReadNot); }
    void OnDrawWrite() { run(&LadderEditManager::OnDrawWrite); }
    void OnDrawWriteNot() { run(&LadderEditManager::OnDrawWriteNot); }
    void OnDrawSet() { run(&LadderEditManager::OnDrawSet); }
    void OnDrawReset() { run(&LadderEditManager::OnDrawReset); }
    void OnDrawFunc() { run(&LadderEditManager::OnDrawFunc); }
    void OnDrawLink() { run(&LadderEditManager::OnDrawLink); }
    void OnDrawErase() { run(&LadderEditManager::OnDrawErase); }
    void OnDrawLinkLeft() { run(&LadderEditManager::OnDrawLinkLeft); }
    void OnDrawVerErase() { run(&LadderEditManager::OnDrawVerErase); }
    void OnShiftLinkRight() { run(&LadderEditManager::OnShiftLinkRight); }
    // `again`: find next; else the text searched (the focus stays where it is).
    void OnEditFind2(int again, char* text);
    void OnAbout();
    void OnViewZoomIn();
    void OnViewZoomOut();

    // ---- Command states
    LadderCommandState OnUpdateEditCopy() const { return {complete(), false}; }
    LadderCommandState OnUpdateEditCut() const { return {complete(), false}; }
    LadderCommandState OnUpdateFilePrint() const { return {complete(), false}; }
    LadderCommandState OnUpdateFilePrintPreview() const { return {complete(), false}; }
    LadderCommandState OnUpdateEditItemIns() { return focused(); }
    LadderCommandState OnUpdateEditLineDel() { return focused(); }
    LadderCommandState OnUpdateEditLineIns() { return focused(); }
    LadderCommandState OnUpdateEditMove() { return focused(); }
    LadderCommandState OnUpdateEditPaste() const;
    // Checked for the drawing tool it stands for.
    LadderCommandState OnUpdateDrawTool(int tool) const { return {true, manager_.tool == tool}; }
    LadderCommandState OnUpdateOptionGrid() const { return {true, manager_.showGrid == 1}; }

    // ---- Printing
    int printOptions = kLadderPrintAll; // bit 0 the edge list, bit 1 the ladder
    // Dialog 159 "Print options": 1 on OK (the options taken, `showPrintDialog` whether the print dialog
    // is to be shown), 0 on Cancel.
    int OnPreparePrinting(bool* showPrintDialog);
    // The options asked, then the pages printed on a printer (the system's print dialog first when asked
    // for), or into a PDF file at `pdfPath` when there is no printer; the pages printed, 0 when cancelled.
    int print(const std::string& pdfPath);
    // The pages of the options onto a paged device; the comment and ladder page counts.
    int printTo(QPagedPaintDevice& device, LadderPrintCounts* counts = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void run(void (LadderEditManager::*command)());
    bool complete() const { return !manager_.ops().incomplete; }
    LadderCommandState focused();
    void syncScrollBars();
    void relayout();

    LadderEditManager manager_;
    LadderProgramFile file_;
    int runMode_ = 0;
    bool reread_ = false;
    bool syncing_ = false;
    std::string title_;
};
