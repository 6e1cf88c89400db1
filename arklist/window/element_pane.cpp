// The information pane and the Delete flow of the catalog list.
#include <QLabel>

#include "arklist/engine/common.h"
#include "arklist/engine/element_info.h"
#include "arklist/engine/program.h"
#include "arklist/window/archive_path.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/shown_text.h"

namespace window {

namespace mb = platform::mb;

void Arklist::ShowElementInfo() {
    ElementInfo info;
    // A failed read leaves the labels with their former texts.
    if (!ReadElementInfo(p_, p_.zr, info)) return;
    // Labels and values are paired by index, so this order has to match that of info.Values(),
    // which may hold no more values than there are labels here.
    QLabel* labels[] = {lblElement, lblZipFile,  lblSize,    lblCompSize,
                        lblPercent, lblModified, lblComment, lblCompMethod};
    const auto values = info.Values();
    for (size_t i = 0; i < values.size(); ++i) {
        labels[i]->setText(QString::fromStdString(*values[i]));
        labels[i]->adjustSize();
    }
}

void Arklist::DeleteFlow() {
    UnderErrorReport([this] { DeleteSelectedArchive(); });
}

void Arklist::DeleteSelectedArchive() {
    if (StoreEmpty()) return;
    ListDblClick();
    const std::string dataFile = CatalogDataPath(p_);
    if (dataFile.empty()) {
        p_.boxes->MsgBox("Trying to show info but no file", mb::OK, "");
        return;
    }
    std::string archive;
    if (!ReadArchivePath(p_, dataFile, p_.zr.archivePos, archive)) return;
    // Checked before the question, so that the user is not asked to confirm the removal of a file
    // that is gone.
    if (!FileExists(archive)) {
        p_.boxes->MsgBox("File does not exist.", mb::ICONEXCLAMATION, "");
        return;
    }
    // DEFBUTTON2 preselects No, so a quick Enter deletes nothing; the second question uses the
    // same flags.
    const int16_t flags = mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2;
    if (p_.boxes->MsgBox("Do you really want to delete: " + archive + "?", flags, "") != mb::IDYES)
        return;
    // The new search is offered only once DeleteArchive reports success.
    if (!DeleteArchive(p_, archive)) return;
    if (p_.boxes->MsgBox("Do you want to start another Zip Search?", flags, "") == mb::IDYES)
        StartDiskSearch();
}

}  // namespace window
