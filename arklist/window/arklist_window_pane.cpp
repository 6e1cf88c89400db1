// The information pane and the Delete flow of the catalog list.
#include <QLabel>

#include "arklist/engine/archive_record.h"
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
    if (!ReadElementInfo(p_, p_.zr, info)) return;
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
    // Elements read from a ZIP archive opened as a catalog come before any
    // archive record: there is no archive of theirs to delete.
    if (p_.zr.archivePos < 1) {
        p_.boxes->MsgBox(dataFile + " is not a catalog file: it names no Zip file for this " +
                             "element. Nothing was deleted.",
                         mb::ICONEXCLAMATION, "");
        return;
    }
    ArchiveRecord record;
    if (!ReadArchiveRecord(p_, dataFile, p_.zr.archivePos, record)) return;
    // The file may have been replaced since it was read; then its record at
    // that position names another archive, or none, which must not be
    // offered for deletion.
    if (!NamesArchive(record, p_.zr.zipName)) {
        p_.boxes->MsgBox(
            "The catalog file " + dataFile + " has changed since it was read. Nothing was deleted.",
            mb::ICONEXCLAMATION, "");
        return;
    }
    const std::string archive = record.dir + record.name;
    if (!FileExists(archive)) {
        p_.boxes->MsgBox("File does not exist.", mb::ICONEXCLAMATION, "");
        return;
    }
    const int16_t flags = mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2;
    if (p_.boxes->MsgBox("Do you really want to delete: " + archive + "?", flags, "") != mb::IDYES)
        return;
    if (!DeleteArchive(p_, archive)) return;
    if (p_.boxes->MsgBox("Do you want to start another Zip Search?", flags, "") == mb::IDYES)
        StartDiskSearch();
}

}  // namespace window
