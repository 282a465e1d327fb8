// VarFileTool: one load or save of the common macro variables of the running control, then it ends.
#include "VF_CVarFileDlg.h"

#include <QApplication>

namespace {

class VF_CMainDlg : public VF_CVarFileDlg {
public:
    VF_CMainDlg() { VF_vOpenMaps(); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    VF_CMainDlg dialog;
    dialog.exec();
    return 0;
}
