// The ladder view over heap maps of the real sizes: documents and their configuration, the wheel, zoom,
// run mode, live passes counted as repaints, and printing to PDF with the print options.
#include "LadderDraw.h"
#include "LadderEditFixture.h"
#include "LadderView.h"

#include "MAP_TBData.h"
#include "MAP_TData.h"

#include <QLabel>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QWheelEvent>

using namespace ladder_test;

namespace {

class LadderViewTest : public LadderEditTest {
public:
    void SetUp() override {
        LadderEditTest::SetUp();
        view = std::make_unique<CLadderView>();
        view->resize(640, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view.reset();
        LadderEditTest::TearDown();
    }
    // The default machine's program opened in the view.
    void openMill() {
        const char* mill = std::getenv("QV_MILL_LADDER");
        ASSERT_NE(mill, nullptr);
        fs::copy_file(mill, file("QVMill.#LA"));
        ASSERT_EQ(view->openDocument(file("QVMill.#LA").c_str()), 1);
        QTest::qWait(0);
        view->viewport()->repaint();
        ASSERT_GT(view->manager().program().rungs().size(), 10u);
    }
    std::unique_ptr<CLadderView> view;
};

TEST_F(LadderViewTest, DocumentsWheelZoomAndRunMode) {
    openMill();
    const std::size_t rungs = view->manager().program().rungs().size();
    const std::string cellsBefore = cellsOf(view->manager().grid());
    EXPECT_EQ(view->manager().program().iniName, kLadderIniDefault);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> verify;
    };
    const Case cases[] = {
        {"a path that cannot be opened", [&] { EXPECT_EQ(view->openDocument(file("none.#LA").c_str()), 0); },
         [&] {
             EXPECT_EQ(view->manager().program().rungs().size(), rungs);
             EXPECT_EQ(cellsOf(view->manager().grid()), cellsBefore);
         }},
        {"a file that is no program",
         [&] {
             write("bad.#LA", "xx");
             EXPECT_EQ(view->openDocument(file("bad.#LA").c_str()), 0);
         },
         [&] { EXPECT_EQ(view->manager().program().rungs().size(), rungs); }},
        {"the wheel towards the user",
         [&] {
             view->manager().ops().setCursor(1, 0);
             QWheelEvent wheel(QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), QPoint(),
                               QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view->viewport(), &wheel);
         },
         [&] {
             EXPECT_EQ(view->manager().cursorRow(), view->manager().visibleRows());
             EXPECT_GT(view->manager().visibleRows(), 1);
         }},
        {"zoom in then out",
         [&] {
             view->OnViewZoomIn();
             EXPECT_NEAR(view->manager().zoom(), 0.96, 1e-6);
             view->OnViewZoomOut();
         },
         [&] { EXPECT_NEAR(view->manager().zoom(), 0.8, 1e-6); }},
        {"a double-click in run mode 1",
         [&] {
             view->SetRunMode(1);
             view->manager().ops().setCursor(1, 0);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 25));
         },
         [&] { EXPECT_TRUE(script.captions.empty()); }},
        {"x.lad read with the other configuration",
         [&] {
             fs::copy_file(file("QVMill.#LA"), file("x.lad"));
             fs::copy_file(file("KLADDER.INI"), file("LVLADDER.INI"), fs::copy_options::overwrite_existing);
             EXPECT_EQ(view->openDocument(file("x.lad").c_str()), 1);
         },
         [&] { EXPECT_EQ(view->manager().program().iniName, kLadderIniOther); }},
        {"x.#LA keeps it",
         [&] {
             view->manager().program().iniName = kLadderIniDefault;
             fs::copy_file(file("QVMill.#LA"), file("x.#LA"));
             EXPECT_EQ(view->openDocument(file("x.#LA").c_str()), 1);
         },
         [&] { EXPECT_EQ(view->manager().program().iniName, kLadderIniDefault); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.act();
        k.verify();
    }
    // Saved again, the same bytes as the file read.
    ASSERT_EQ(view->saveDocument(file("again.#LA").c_str()), 1);
    EXPECT_EQ(slurp(file("again.#LA")), slurp(file("QVMill.#LA")));
    EXPECT_EQ(view->saveDocument(file("no/such/folder/x.#LA").c_str()), 0);
}

TEST_F(LadderViewTest, LivePassesRepaintOnlyOnChange) {
    openMill();
    // Without maps a pass only locks the rows.
    EXPECT_FALSE(view->manager().rowsLocked());
    int before = view->repaints();
    view->setMonitorMode(1);
    view->Monitoring(0);
    EXPECT_TRUE(view->manager().rowsLocked());
    EXPECT_EQ(view->repaints(), before);
    // With maps: the first pass shows the states; a pass without change repaints nothing; a visible
    // contact's input changed repaints once.
    auto map = std::make_unique<MAP_TData>();
    auto bmap = std::make_unique<MAP_TBData>();
    view->SetMapData(map.get(), bmap.get());
    view->Monitoring(0);
    before = view->repaints();
    view->Monitoring(0);
    EXPECT_EQ(view->repaints(), before);
    // The first contact of the first row.
    std::string visible;
    for (int r = 0; r < view->manager().visibleRows() && visible.empty(); ++r)
        for (int c = 1; c < view->manager().grid().coilColumn() && visible.empty(); ++c)
            if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(view->manager().grid().get(c, r));
                e != nullptr && e->isContact() && e->address.letters == "X")
                visible = e->address.text();
    ASSERT_FALSE(visible.empty());
    LadderAddress a;
    LadderParseAddress(visible, kLadderModeBasic, view->manager().program().addressDefs, a);
    map->ulX[a.number] ^= 1u << a.bit;
    view->Monitoring(0);
    EXPECT_EQ(view->repaints(), before + 1);
    // The view as an operator sees it, kept for a look.
    if (const char* dir = std::getenv("QV_LADDER_ARTIFACTS")) {
        fs::create_directories(dir);
        view->grab().save(QString::fromUtf8(dir) + "/view-monitoring.png");
    }
    // Keys in monitor mode still navigate; drawing keys do nothing.
    const std::string cellsNow = cellsOf(view->manager().grid());
    QTest::keyClick(view.get(), Qt::Key_F7);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(cellsOf(view->manager().grid()), cellsNow);
    EXPECT_EQ(view->manager().cursorRow(), 1);
    // The rows stay as they are once locked: a reopened program is not laid into the grid.
    const int rows = view->manager().rows();
    view->manager().ops().setCursor(1, rows - 1);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->manager().rows(), rows);
}

TEST_F(LadderViewTest, PrintOptionsChoosePages) {
    openMill();
    struct Case {
        int options;
        bool comments, ladder;
    };
    int commentPages = -1, ladderPages = -1;
    for (const Case& k : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(k.options);
        script.then([&k](QDialog& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Print options");
            EXPECT_TRUE(d.findChild<QCheckBox*>("1066")->isChecked());
            if (d.findChild<QCheckBox*>("1064")->isChecked() != k.comments) click(d, 1064);
            if (d.findChild<QCheckBox*>("1065")->isChecked() != k.ladder) click(d, 1065);
            click(d, 1066);
            click(d, 1);
        });
        bool showDialog = true;
        ASSERT_EQ(view->OnPreparePrinting(&showDialog), 1);
        EXPECT_FALSE(showDialog);
        EXPECT_EQ(view->printOptions, k.options);
        const std::string pdfPath = file("print" + std::to_string(k.options) + ".pdf");
        QPdfWriter pdf(QString::fromStdString(pdfPath));
        pdf.setResolution(300);
        LadderPrintCounts counts;
        const int pages = view->printTo(pdf, &counts);
        EXPECT_EQ(pages, counts.commentPages + counts.ladderPages);
        EXPECT_EQ(counts.commentPages > 0, k.comments);
        EXPECT_EQ(counts.ladderPages > 0, k.ladder);
        if (k.options == 1) commentPages = counts.commentPages;
        if (k.options == 2) ladderPages = counts.ladderPages;
        if (k.options == 3) {
            EXPECT_EQ(counts.commentPages, commentPages);
            EXPECT_EQ(counts.ladderPages, ladderPages);
        }
    }
    // Without a printer the job goes into the PDF file, with no print dialog when it is unchecked (a
    // machine with a printer would print on it: not here).
    if (!QPrinterInfo::availablePrinters().isEmpty()) return;
    script.then([](QDialog& d) {
        click(d, 1066);
        click(d, 1);
    });
    const std::string out = file("job.pdf");
    const int pages = view->print(out);
    EXPECT_GT(pages, 0);
    EXPECT_EQ(script.captions.back(), "Print options");
    EXPECT_GT(fs::file_size(out), 0u);
    // Cancel prints nothing.
    script.then([](QDialog& d) { click(d, 2); });
    EXPECT_EQ(view->print(file("cancelled.pdf")), 0);
    EXPECT_FALSE(fs::exists(file("cancelled.pdf")));
}

// A click on the view in a host's window: in run mode 1 the keyboard focus stays where it was (the host's
// keys drive its screen) while the click still moves the cursor; otherwise the view takes the focus.
TEST_F(LadderViewTest, AClickTakesTheFocusOnlyOutsideRunModeOne) {
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        QWidget window;
        window.resize(700, 460);
        auto* other = new QLineEdit(&window);
        auto* monitor = new CLadderView(&window);
        monitor->setGeometry(10, 40, 640, 400);
        monitor->SetRunMode(mode);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        monitor->manager().ops().setCursor(3, 4);
        QTest::mouseClick(monitor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 25));
        EXPECT_EQ(other->hasFocus(), mode == 1);
        EXPECT_EQ(monitor->hasFocus(), mode != 1);
        EXPECT_EQ(monitor->manager().cursorRow(), 0) << "the click selects the cell";
    }
}

// The about box (dialog 130): its picture, the version line and OK, which closes it.
TEST_F(LadderViewTest, TheAboutBoxShowsItsPicture) {
    script.then([](QDialog& d) {
        EXPECT_EQ(d.objectName().toStdString(), "130");
        const auto* picture = d.findChild<QLabel*>("128");
        ASSERT_NE(picture, nullptr);
        const QImage image = picture->pixmap().toImage();
        ASSERT_FALSE(image.isNull());
        int rail = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                rail += image.pixelColor(x, y) == LadderColour(kLadderRailColour) ? 1 : 0;
        EXPECT_GT(rail, image.height()) << "the rails";
        bool version = false;
        for (const QLabel* l : d.findChildren<QLabel*>())
            version = version || !l->text().isEmpty();
        EXPECT_TRUE(version);
        click(d, 1);
    });
    view->OnAbout();
    EXPECT_TRUE(script.done());
}

} // namespace
