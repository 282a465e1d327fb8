// The installation's plug-in index and previews as the build writes them: run here into a folder of the
// test's own, read back with the designer's index reader and the checking bitmap loader.
#include "DlgFixture.h"
#include "GUI_Bitmap.h"
#include "QvTestPrograms.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

class DefaultIndex : public DlgFixture {
public:
    fs::path program() const { return dir / "program"; }
    // The generator over the installation's plug-in files; its exit status. Started with posix_spawn: the
    // thread sanitizer does not follow Qt's own process start.
    int nGenerate() const {
        std::vector<std::string> args{PF_ASF_INDEX_GEN, program().string()};
        for (const QString& list : QString(PF_ASF_LISTS).split('|', Qt::SkipEmptyParts))
            args.push_back(list.toStdString());
        const pid_t pid = qvtest::nSpawn(args, (dir / "asf-index-gen.txt").string());
        if (pid <= 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The plug-in names of the installation's plug-in files.
    static std::set<std::string> installationPlugins() {
        std::set<std::string> names;
        for (const QString& list : QString(PF_ASF_LISTS).split('|', Qt::SkipEmptyParts)) {
            std::istringstream in(read(list.toStdString()));
            std::string line;
            while (std::getline(in, line)) {
                const auto at = line.find("pane");
                if (line.find('#') == std::string::npos && at != std::string::npos) {
                    std::string name = line.substr(at);
                    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                        name.pop_back();
                    names.insert(name);
                }
            }
        }
        return names;
    }
    static QRect area(const sdk_CAsf& a) { return QRect(a.m_nX, a.m_nY, a.m_nWidth, a.m_nHeight); }
    void vLoad(se_CScreenManager& m, int layout) {
        m.se_vSetProgramFolder(program().string());
        m.m_nResolution = layout;
        ASSERT_EQ(m.se_bReadAsfIndex(m.se_sAsfIndexPath()), 1);
    }
};

TEST_F(DefaultIndex, EveryInstallationPluginWithItsAreaAndPicture) {
    ASSERT_EQ(nGenerate(), 0);
    const std::set<std::string> plugins = installationPlugins();
    for (const char* name : {"paneWorkOffsetRTX", "panePanelSim", "paneJobQueueRTX", "paneRungMonitorRTX"})
        EXPECT_EQ(plugins.count(name), 1u) << name;
    struct Layout {
        int resolution;
        QRect canvas, jobQueue, lineTicker, panelSim;
    } layouts[] = {
        {0, QRect(0, 0, 640, 480), QRect(0, 38, 640, 409), QRect(5, 85, 325, 308), QRect(0, 38, 640, 409)},
        {1, QRect(0, 0, 800, 600), QRect(0, 47, 800, 511), QRect(6, 106, 406, 385), QRect(0, 47, 800, 511)},
    };
    for (const Layout& l : layouts) {
        se_CScreenManager m;
        vLoad(m, l.resolution);
        std::set<std::string> names;
        for (const auto& a : m.m_asfList) {
            EXPECT_TRUE(names.insert(a->m_strName).second) << "twice: " << a->m_strName;
            EXPECT_TRUE(l.canvas.contains(area(*a))) << a->m_strName;
            EXPECT_EQ(a->m_nAsfType, SDK_ASF_PLUGIN);
            EXPECT_EQ(a->m_nParamType, SDK_PARAM_NONE);
            // The picture reads through the checking loader, in the size of the area.
            HBITMAP bmp = nullptr;
            ASSERT_EQ(GUI_bCreateBitmap(m.se_sAsfPreviewPath(a->m_strName).c_str(), &bmp), 1) << a->m_strName;
            EXPECT_EQ(bmp->oImage.size(), area(*a).size()) << a->m_strName;
            GUI_vDestroyBitmap(bmp);
        }
        EXPECT_EQ(names, plugins);
        EXPECT_EQ(area(*m.se_opGetAsf("paneJobQueueRTX")), l.jobQueue);
        EXPECT_EQ(area(*m.se_opGetAsf("paneLineTickerRTX")), l.lineTicker);
        EXPECT_EQ(area(*m.se_opGetAsf("panePanelSim")), l.panelSim); // no placeholder of its own
    }

    // On the canvas, the area shows its picture; a picture for the eye.
    vBasicSet();
    vLoad(sm, 0);
    se_CScreenList* s0 = sm.se_opGetScreenObject(0);
    s0->m_astrAsfName[0] = "paneLineTickerRTX";
    s0->m_nAsfCount = 1;
    s0->m_bHasAsf = 1;
    QImage canvas(640, 480, QImage::Format_RGB32);
    canvas.fill(QColor(0xC0, 0xC0, 0xC0));
    {
        QPainter p(&canvas);
        sm.se_vDrawScreenAsf(&p, s0);
    }
    EXPECT_EQ(canvas.pixelColor(20, 90), QColor(40, 64, 112)); // the picture's title bar
    EXPECT_EQ(canvas.pixelColor(400, 200), QColor(0xC0, 0xC0, 0xC0));
    fs::create_directories(PF_SHOTS_DIR);
    EXPECT_TRUE(canvas.save(
        QString::fromStdString((fs::path(PF_SHOTS_DIR) / "screendlg_default_area.png").string())));
}

TEST_F(DefaultIndex, AgainKeepsTheMachineBuildersEntries) {
    ASSERT_EQ(nGenerate(), 0);
    {
        // The machine builder registers a plug-in, moves an area and loses a picture.
        se_CScreenManager m;
        vLoad(m, 0);
        m.se_opGetAsf("paneJobQueueRTX")->m_nY = 40;
        ASSERT_EQ(m.se_vAddAsf("myPane", SDK_ASF_PARAMETER, SDK_PARAM_STATUS, "", 10, 20, 30, 40), 1);
        fs::remove(m.se_sAsfPreviewPath("paneFaultListRTX"));
    }
    ASSERT_EQ(nGenerate(), 0);
    se_CScreenManager m;
    vLoad(m, 0);
    ASSERT_NE(m.se_opGetAsf("myPane"), nullptr);
    EXPECT_EQ(m.se_opGetAsf("myPane")->m_nParamType, SDK_PARAM_STATUS);
    EXPECT_EQ(m.se_opGetAsf("paneJobQueueRTX")->m_nY, 40);
    EXPECT_EQ(m.m_asfList.size(), installationPlugins().size() + 1);
    EXPECT_TRUE(fs::exists(m.se_sAsfPreviewPath("paneFaultListRTX")));
}

} // namespace
