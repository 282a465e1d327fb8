/*
 * Puts the ladder editor into a Qt scroll area: keys, mouse, wheel, scroll bars and commands are
 * translated into calls on manager_, which holds the program, the selection and the scroll
 * position. The manager's position is the authoritative one, so handlers that may move it end with
 * syncScrollBars, which copies it back to the bars. Opening a program marks it with reread_, and
 * relayout then lays it out at once or, while the rows are locked, at a later paint. Printing asks
 * for options first and then sends the same program to a printer or a PDF.
 */
#include "LadderView.h"

#include "LadderDraw.h"
#include "LadderEditorDialogs.h"
#include "LadderMessage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr char kVersionLine[] = "RungStudio ladder editor";
constexpr int kAboutDialogId = 130, kAboutPictureId = 128;
constexpr int kAboutPictureSide = 32;

// The about box's picture: a rung between its two rails, a contact and a coil, in the ladder's colours.
QPixmap aboutPicture() {
    QPixmap p(kAboutPictureSide, kAboutPictureSide);
    p.fill(Qt::white);
    QPainter g(&p);
    // With a side of 32, mid is 16 and the rails stand at x = 2 and 29. The coil, centred on 23
    // with radius 4, spans 19 to 27, which is where its two leads end.
    const int s = kAboutPictureSide, mid = s / 2;
    g.setPen(QPen(LadderColour(kLadderRailColour), 2));
    g.drawLine(2, 2, 2, s - 3);
    g.drawLine(s - 3, 2, s - 3, s - 3);
    g.setPen(QPen(LadderColour(kLadderLiveColour), 1));
    g.drawLine(3, mid, 9, mid); // the contact's leads and plates
    g.drawLine(9, mid - 5, 9, mid + 5);
    g.drawLine(13, mid - 5, 13, mid + 5);
    g.drawLine(13, mid, 19, mid);
    g.drawEllipse(QPoint(23, mid), 4, 4); // the coil
    g.drawLine(27, mid, s - 4, mid);
    return p;
}

} // namespace

// Function keys map by their distance from F1, so F3 becomes kLadderKeyF1 + 2; this relies on the
// ladder's codes being consecutive too. 0 means the ladder has no use for the key, and
// keyPressEvent then hands it to Qt.
unsigned ladderKeyOf(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return kLadderKeyF1 + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_PageUp:
        return kLadderKeyPageUp;
    case Qt::Key_PageDown:
        return kLadderKeyPageDown;
    case Qt::Key_End:
        return kLadderKeyEnd;
    case Qt::Key_Home:
        return kLadderKeyHome;
    case Qt::Key_Left:
        return kLadderKeyLeft;
    case Qt::Key_Up:
        return kLadderKeyUp;
    case Qt::Key_Right:
        return kLadderKeyRight;
    case Qt::Key_Down:
        return kLadderKeyDown;
    default:
        return 0;
    }
}

CLadderView::CLadderView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Bars that are always present keep the viewport's size from changing when a range shrinks to
    // nothing.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    manager_.setOwner(viewport());
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The process-wide rung clipboard is the library's (LadderClipboard); every view shares it.
    LadderClipboard();
}

CLadderView::~CLadderView() = default;

void CLadderView::SetMapData(MAP_TData* map, MAP_TBData* backupMap) {
    manager_.live().setMaps(map, backupMap);
}

// ---- Documents --------------------------------------------------------------------------------------------

int CLadderView::newDocument(int reload) {
    // The configuration name has to be in place before the definitions are read; with reload 0 the
    // current name stays.
    if (reload != 0) manager_.program().iniName = kLadderIniOther;
    manager_.program().readDefinitions(LadderProgram::kLadderDefsAll);
    return 1;
}

// Returns 0 for a null path, a file that does not open or a failed read, in each case before the
// current program is touched.
int CLadderView::openDocument(const char* path) {
    if (path == nullptr) return 0;
    LadderProgramFile in;
    if (in.open(path, "rb") != 1) return 0;
    // A program file whose extension does not begin with '#' is read with the other configuration.
    const std::string p = path;
    const std::size_t slash = p.find_last_of('/');
    const std::size_t dot = p.find_last_of('.');
    // The dot must come after the last slash, so "/a.#b/prog" does not count, while "/a/prog.#01"
    // does. The size test covers a name that ends in a dot.
    const bool hashed = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                        dot + 1 < p.size() && p[dot + 1] == '#';
    // The program is read into a fresh one and taken over only when the read succeeded.
    LadderProgram read;
    read.iniName = hashed ? manager_.program().iniName : std::string(kLadderIniOther);
    if (in.read(read) != 1) return 0;
    LadderProgram& mine = manager_.program();
    mine.iniName = read.iniName;
    mine.readDefinitions(LadderProgram::kLadderDefsAll);
    mine.clear();
    for (auto& r : read.rungs())
        mine.rungs().push_back(std::move(r));
    // Only moved-from elements are left here; the rungs themselves now belong to mine.
    read.rungs().clear();
    mine.symbols.clear();
    for (std::size_t i = 0; i < read.symbols.size(); ++i) {
        const LadderSymbolEnt& e = read.symbols.at(i);
        // append instead of set takes the entries over one for one, in the order at() gives them,
        // without sorting or merging them again.
        mine.symbols.append(e.address, e.symbol, e.relay, e.coil);
    }
    mine.steps = read.steps;
    title_ = QFileInfo(QString::fromUtf8(path)).fileName().toStdString();
    // Set before relayout, which does nothing without it. If the rows are locked the flag stays
    // set, and paintEvent tries again.
    reread_ = true;
    relayout();
    return 1;
}

int CLadderView::saveDocument(const char* path) {
    if (path == nullptr) return 0;
    // The rebuild works on the program in memory and must come before write, which stores what it
    // finds there.
    manager_.ops().rebuildBeforeSave();
    if (file_.open(path, "wb") != 1) return 0;
    const int ok = file_.write(manager_.program());
    // Closed before the result is returned, so a failed write does not leave file_ open either.
    file_.close();
    return ok;
}

void CLadderView::relayout() {
    if (!reread_ || manager_.rowsLocked()) return;
    // Cleared before the work starts, so a relayout reached again from inside it returns at once.
    reread_ = false;
    manager_.programLoaded();
    syncScrollBars();
}

// ---- Monitoring -------------------------------------------------------------------------------------------

void CLadderView::Monitoring(int reset) {
    // The lock state makes a round trip: it is read from the manager, handed to the pass and
    // stored back, so that relayout and the next pass see the result.
    bool locked = manager_.rowsLocked();
    manager_.live().pass(manager_.edit(), manager_.firstVisibleRow(), manager_.visibleRows(), reset != 0,
                         locked, [this] { manager_.invalidate(); });
    manager_.setRowsLocked(locked);
}

// ---- Commands ---------------------------------------------------------------------------------------------

void CLadderView::run(void (LadderEditManager::*command)()) {
    (manager_.*command)();
    // A command may have moved the manager's position, so the bars follow it; the focus then
    // returns here from the menu or button that started the command.
    syncScrollBars();
    setFocus();
}

// A nonzero again repeats the last search and ignores text. Unlike run, this leaves the focus
// where it is.
void CLadderView::OnEditFind2(int again, char* text) {
    if (again != 0)
        manager_.OnEditFindNext();
    else
        manager_.OnEditFind2(text);
    syncScrollBars();
}

void CLadderView::OnAbout() {
    // The dialog lives on the stack and is the parent of the widgets created below, so they are
    // deleted with it when exec has returned.
    QDialog about(this);
    about.setObjectName(QString::number(kAboutDialogId));
    about.setWindowTitle("About");
    auto* v = new QVBoxLayout(&about);
    auto* picture = new QLabel(&about);
    picture->setObjectName(QString::number(kAboutPictureId));
    picture->setPixmap(aboutPicture());
    v->addWidget(picture, 0, Qt::AlignHCenter);
    auto* version = new QLabel(kVersionLine, &about);
    v->addWidget(version);
    auto* ok = new QPushButton("OK", &about);
    ok->setObjectName("1");
    v->addWidget(ok);
    connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
    about.exec();
}

void CLadderView::OnViewZoomIn() {
    manager_.setZoom(static_cast<float>(manager_.zoom() * kZoomInFactor));
    // The viewport has not changed, but the manager gets its size again after the new zoom, before
    // syncScrollBars reads the visible rows and columns.
    manager_.setClientSize(viewport()->width(), viewport()->height());
    manager_.invalidate();
    syncScrollBars();
}

void CLadderView::OnViewZoomOut() {
    manager_.setZoom(static_cast<float>(manager_.zoom() * kZoomOutFactor));
    manager_.setClientSize(viewport()->width(), viewport()->height());
    manager_.invalidate();
    syncScrollBars();
}

// Asking for this state has a side effect: the view takes the keyboard focus.
LadderCommandState CLadderView::focused() {
    setFocus();
    return {complete(), false};
}

LadderCommandState CLadderView::OnUpdateEditPaste() const {
    // The clipboard is shared by the views, so rungs copied in another one enable pasting here.
    return {complete() && !LadderClipboard().empty(), false};
}

// ---- Window events ----------------------------------------------------------------------------------------

void CLadderView::syncScrollBars() {
    // setValue leads Qt to call scrollContentsBy, which would send half-updated bar positions back
    // to the manager. The flag makes it return at once.
    syncing_ = true;
    horizontalScrollBar()->setRange(0, manager_.columns());
    horizontalScrollBar()->setPageStep(std::max(manager_.visibleColumns(), 1));
    horizontalScrollBar()->setValue(manager_.hScrollPos());
    // The range is set before the value, since Qt clamps a value to the current range. Ten rows
    // give 0 to 9, and an empty program gives 0 to 0 instead of a negative maximum.
    verticalScrollBar()->setRange(0, std::max(manager_.rows() - 1, 0));
    verticalScrollBar()->setPageStep(std::max(manager_.visibleRows(), 1));
    verticalScrollBar()->setValue(manager_.vScrollPos());
    syncing_ = false;
}

void CLadderView::paintEvent(QPaintEvent*) {
    // A layout put off while the rows were locked is caught up here, before anything is drawn from
    // it.
    relayout();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    manager_.draw(&p);
}

void CLadderView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    manager_.setClientSize(viewport()->width(), viewport()->height());
    syncScrollBars();
}

void CLadderView::scrollContentsBy(int, int) {
    if (syncing_) return;
    // The deltas are ignored and the bars' absolute values passed on; both ranges start at 0, so
    // the casts never see a negative value. The manager may settle on another position, hence the
    // sync afterwards.
    manager_.OnHScroll(kLadderScrollThumbPosition, static_cast<unsigned>(horizontalScrollBar()->value()));
    manager_.OnVScroll(kLadderScrollThumbPosition, static_cast<unsigned>(verticalScrollBar()->value()));
    syncScrollBars();
}

void CLadderView::keyPressEvent(QKeyEvent* e) {
    const unsigned key = ladderKeyOf(e->key());
    if (key != 0) {
        manager_.OnKeyDown(key, (e->modifiers() & Qt::ShiftModifier) ? 1 : 0,
                           (e->modifiers() & Qt::ControlModifier) != 0);
        syncScrollBars();
    } else {
        QAbstractScrollArea::keyPressEvent(e);
    }
    setFocus();
}

void CLadderView::SetRunMode(int mode) {
    // Mode 1 also makes a click select without taking the focus and turns double clicks off.
    runMode_ = mode;
    // A click takes the focus only where the view is the window's own editor; in run mode 1 the focus
    // stays with the host (the click goes on to the window, which it activates).
    setFocusPolicy(mode == 1 ? Qt::TabFocus : Qt::StrongFocus);
}

void CLadderView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    if (runMode_ != 1) setFocus();
    manager_.Select(0, e->position().toPoint(), 0);
    syncScrollBars();
}

void CLadderView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (runMode_ == 1 || e->button() != Qt::LeftButton) return;
    manager_.Select(0, e->position().toPoint(), 1);
    syncScrollBars();
}

void CLadderView::wheelEvent(QWheelEvent* e) {
    // Towards the user (a negative or no turn) is a page down, away from the user a page up.
    manager_.OnKeyDown(e->angleDelta().y() > 0 ? kLadderKeyPageUp : kLadderKeyPageDown, 0);
    syncScrollBars();
    e->accept();
}

// ---- Printing ---------------------------------------------------------------------------------------------

namespace {
class LadderPrintOptionsDialog : public LadderDialog {
public:
    LadderPrintOptionsDialog(QWidget* parent, int options) : LadderDialog(parent, "Print options") {
        QCheckBox* edges = check(1064, "Edge list");
        QCheckBox* ladder = check(1065, "Ladder");
        QCheckBox* dialog = check(1066, "Print Dialog 보이기");
        edges->setChecked(options & kLadderPrintComments);
        ladder->setChecked(options & kLadderPrintLadder);
        // Starts checked each time, because this choice is not part of the options passed in.
        dialog->setChecked(true);
        box()->addWidget(edges);
        box()->addWidget(ladder);
        box()->addWidget(dialog);
        box()->addWidget(okCancel());
    }
    int options() const {
        return (control<QCheckBox>(1064)->isChecked() ? kLadderPrintComments : 0) |
               (control<QCheckBox>(1065)->isChecked() ? kLadderPrintLadder : 0);
    }
    bool showDialog() const { return control<QCheckBox>(1066)->isChecked(); }
};
} // namespace

int CLadderView::OnPreparePrinting(bool* showPrintDialog) {
    LadderPrintOptionsDialog dlg(this, printOptions);
    // Cancelling leaves printOptions and the caller's flag unchanged. Accepted choices are kept
    // and preset the boxes next time.
    if (dlg.exec() != QDialog::Accepted) return 0;
    printOptions = dlg.options();
    if (showPrintDialog != nullptr) *showPrintDialog = dlg.showDialog();
    return 1;
}

int CLadderView::printTo(QPagedPaintDevice& device, LadderPrintCounts* counts) {
    LadderRowOptions o;
    // edgeFlags carries two switches, one per byte, and any bit in a byte turns its switch on:
    // 0x0100 gives rung comments without coil comments.
    o.coilComments = (manager_.edgeFlags & 0xff) != 0;
    o.rungComments = (manager_.edgeFlags & 0xff00) != 0;
    return LadderPrint(device, manager_.edit(), title_, o, printOptions, counts);
}

int CLadderView::print(const std::string& pdfPath) {
    bool showDialog = true;
    if (!OnPreparePrinting(&showDialog)) return 0;
    // Without a printer the output goes to pdfPath at 300 dpi and the print dialog is skipped
    // whatever was chosen; an empty path gives 0.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        if (pdfPath.empty()) return 0;
        QPdfWriter pdf(QString::fromStdString(pdfPath));
        pdf.setResolution(300);
        return printTo(pdf);
    }
    QPrinter printer(QPrinter::HighResolution);
    if (showDialog) {
        QPrintDialog dlg(&printer, this);
        // Cancelling here also returns 0, but the options accepted in the first dialog stay in
        // printOptions.
        if (dlg.exec() != QDialog::Accepted) return 0;
    }
    return printTo(printer);
}
