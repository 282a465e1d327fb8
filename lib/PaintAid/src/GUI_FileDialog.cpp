#include "GUI_FileDialog.h"

#include "FL_Text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>
#include <string>
#include <vector>

namespace {

char g_caOpenPath[GUI_DIALOG_BUFFER_SIZE];
char g_caOpenTitle[GUI_DIALOG_BUFFER_SIZE];
char g_caSavePath[GUI_DIALOG_BUFFER_SIZE];
char g_caSaveTitle[GUI_DIALOG_BUFFER_SIZE];

// The save dialog of Qt takes a name in a folder that does not exist; the control's callers want a
// folder they can write into, so the dialog stays open and says why.
class PathMustExistDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty()) {
            QFileInfo info(files.first());
            if (!info.isDir() && !info.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QString("%1\nThe folder does not exist.").arg(info.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

// The pieces of a Windows filter: '|'-separated, or NUL-separated up to an empty string.
std::vector<std::string> filterPieces(const char* filter) {
    std::vector<std::string> pieces;
    if (std::strchr(filter, '|') != nullptr) {
        std::string text(filter);
        size_t start = 0;
        while (start <= text.size()) {
            size_t bar = text.find('|', start);
            if (bar == std::string::npos) bar = text.size();
            pieces.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
    } else {
        for (const char* p = filter; *p != '\0'; p += std::strlen(p) + 1)
            pieces.emplace_back(p);
    }
    return pieces;
}

// Qt shows a filter as "description (patterns)" and takes the patterns from the parentheses; the
// Windows description may carry its own copy of the patterns, which is replaced by the real ones.
QStringList qtFilters(const char* filter) {
    QStringList filters;
    if (filter == nullptr || filter[0] == '\0') return filters;
    std::vector<std::string> pieces = filterPieces(filter);
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (pieces[i].empty()) break; // the end of the list
        QString description = QString::fromUtf8(pieces[i]).trimmed();
        if (description.endsWith(')')) {
            qsizetype open = description.lastIndexOf('(');
            if (open >= 0) description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& pattern : QString::fromUtf8(pieces[i + 1]).split(';', Qt::SkipEmptyParts)) {
            QString p = pattern.trimmed();
            if (p.isEmpty()) continue;
            patterns << (p == "*.*" ? QString("*") : p); // every file, as on Windows
        }
        if (patterns.isEmpty()) continue;
        const QString list = patterns.join(' ');
        filters << (description.isEmpty() ? list : description) + " (" + list + ")";
    }
    return filters;
}

char* runDialog(bool save, HWND owner, const char* filter, const char* initialDir, const char* title,
                char* pathBuffer, char* titleBuffer) {
    pathBuffer[0] = '\0';
    titleBuffer[0] = '\0';
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;

    PathMustExistDialog dialog(owner);
    // Always Qt's own dialog: it behaves alike on every desktop and can be driven in tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qtFilters(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (initialDir != nullptr && initialDir[0] != '\0') dialog.setDirectory(QString::fromUtf8(initialDir));
    if (title != nullptr && title[0] != '\0') dialog.setWindowTitle(QString::fromUtf8(title));

    if (dialog.exec() != QDialog::Accepted) return nullptr;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return nullptr;
    const QByteArray path = files.first().toUtf8();
    if (path.size() >= GUI_DIALOG_BUFFER_SIZE) return nullptr;
    std::memcpy(pathBuffer, path.constData(), static_cast<size_t>(path.size()) + 1);
    FL_nCopyText(titleBuffer, GUI_DIALOG_BUFFER_SIZE,
                 QFileInfo(files.first()).fileName().toUtf8().constData());
    return pathBuffer;
}

char* runDialogNoThrow(bool save, HWND owner, const char* filter, const char* initialDir, const char* title,
                       char* pathBuffer, char* titleBuffer) {
    try {
        return runDialog(save, owner, filter, initialDir, title, pathBuffer, titleBuffer);
    } catch (...) { // out of memory: nothing may leave a C function
        pathBuffer[0] = '\0';
        titleBuffer[0] = '\0';
        return nullptr;
    }
}

} // namespace

char* GUI_cpFileOpenDialog(HWND owner, const char* filter, const char* initial_dir, const char* title) {
    return runDialogNoThrow(false, owner, filter, initial_dir, title, g_caOpenPath, g_caOpenTitle);
}

char* GUI_cpFileSaveDialog(HWND owner, const char* filter, const char* initial_dir, const char* title) {
    return runDialogNoThrow(true, owner, filter, initial_dir, title, g_caSavePath, g_caSaveTitle);
}

const char* GUI_cpGetFileOpenTitle() {
    return g_caOpenTitle;
}

const char* GUI_cpGetFileSaveTitle() {
    return g_caSaveTitle;
}
