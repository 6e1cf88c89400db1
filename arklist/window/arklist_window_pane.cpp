// The information pane and the Delete flow of the catalog list.
#include <QGroupBox>
#include <QLabel>
#include <array>

#include "arklist/engine/catalog/archive_elements.h"
#include "arklist/engine/catalog/archive_record.h"
#include "arklist/engine/catalog/file_names.h"
#include "arklist/engine/catalog/program.h"
#include "arklist/engine/nested/nested_archives.h"
#include "arklist/engine/shown/element_info.h"
#include "arklist/platform/trash.h"
#include "arklist/window/archive_path.h"
#include "arklist/window/arklist_window.h"
#include "arklist/window/catalog_list.h"
#include "arklist/window/element_pane.h"
#include "arklist/window/elided_label.h"
#include "arklist/window/shown_text.h"
#include "arklist/window/twips.h"

namespace window {

namespace mb = platform::mb;

namespace {

// One row of the pane as the window lays it out: the value it shows, the
// window's caption and value labels, where they stand (twips in the frame),
// and whether the value may be too long for the frame (then it is cut with
// an ellipsis at the frame's edge). The rows are made in this order; the
// captions are the engine's.
struct PaneRow {
    std::string ElementInfo::*value;
    QLabel* ElementPane::*caption;
    QLabel* ElementPane::*label;
    int captionLeft;
    int valueLeft;
    int top;
    bool mayBeLong;
};

constexpr std::array<PaneRow, 8> kPaneRows{{
    {&ElementInfo::element, &ElementPane::Label2, &ElementPane::lblElement, 120, 1080, 360, true},
    {&ElementInfo::zipFile, &ElementPane::Label5, &ElementPane::lblZipFile, 120, 1080, 600, true},
    {&ElementInfo::size, &ElementPane::Label3, &ElementPane::lblSize, 120, 1320, 840, false},
    {&ElementInfo::compSize, &ElementPane::Label6, &ElementPane::lblCompSize, 120, 1320, 1080,
     false},
    {&ElementInfo::modified, &ElementPane::Label4, &ElementPane::lblModified, 2880, 3840, 1080,
     false},
    {&ElementInfo::percent, &ElementPane::Label10, &ElementPane::lblPercent, 120, 1320, 1320,
     false},
    {&ElementInfo::method, &ElementPane::Label8, &ElementPane::lblCompMethod, 2880, 3840, 1320,
     false},
    {&ElementInfo::comment, &ElementPane::Label7, &ElementPane::lblComment, 120, 1080, 1560, true},
}};

}  // namespace

ElementPane::ElementPane(QWidget* page, double dpi) {
    frmZipElement = new QGroupBox(" Zip Element File Information ", page);
    frmZipElement->setObjectName("frmZipElement");
    frmZipElement->setFocusPolicy(Qt::NoFocus);
    for (const PaneRow& row : kPaneRows) {
        this->*row.caption =
            TwipsLabel(frmZipElement, ElementInfoCaption(row.value), row.captionLeft, row.top, dpi);
        QLabel* value = row.mayBeLong ? new ElidedLabel("n/a", frmZipElement)
                                      : new QLabel("n/a", frmZipElement);
        PlaceLabel(value, row.valueLeft, row.top, dpi);
        this->*row.label = value;
    }
}

void Arklist::ShowElementInfo() {
    ElementInfo info;
    if (!ReadElementInfo(p_, zr_, info, p_.settings.CodePage)) return;
    pane_->Show(info);
}

void ElementPane::Show(const ElementInfo& info) {
    for (const PaneRow& row : kPaneRows) {
        QLabel* label = this->*row.label;
        label->setText(QString::fromStdString(info.*row.value));
        label->adjustSize();
    }
    showsElement_ = true;
}

void Arklist::ClearElementInfo() { pane_->Clear(); }

void ElementPane::Clear() {
    for (const PaneRow& row : kPaneRows) {
        QLabel* label = this->*row.label;
        label->setText(QString());
        label->adjustSize();
    }
    showsElement_ = false;
}

void ElementPane::SetValuesRight(int right) {
    for (QLabel* label : {lblElement, lblZipFile, lblComment})
        static_cast<ElidedLabel*>(label)->SetRoom(right - label->x());
}

void Arklist::DeleteFlow() {
    UnderErrorReport([this] { DeleteSelectedArchive(); });
}

void Arklist::DeleteSelectedArchive() {
    if (list_->StoreEmpty()) return;
    ListDblClick();
    const std::string dataFile = CatalogDataPath(p_);
    if (dataFile.empty()) {
        p_.services.boxes->MsgBox("Trying to show info but no file", mb::OK, "");
        return;
    }
    // Elements read from a ZIP archive opened as a catalog come before any
    // archive record: there is no archive of theirs to delete.
    if (zr_.archivePos < 1) {
        p_.services.boxes->MsgBox(dataFile +
                                      " is not a catalog file: it names no Zip file for this " +
                                      "element. Nothing was deleted.",
                                  mb::ICONEXCLAMATION, "");
        return;
    }
    ArchiveRecord record;
    if (!ReadArchiveRecord(p_, dataFile, zr_.archivePos, record)) return;
    // The file may have been replaced since it was read; then its record at
    // that position names another archive, or none, which must not be
    // offered for deletion.
    if (!NamesArchive(record, zr_.zipName)) {
        p_.services.boxes->MsgBox(
            "The catalog file " + dataFile + " has changed since it was read. Nothing was deleted.",
            mb::ICONEXCLAMATION, "");
        return;
    }
    const std::string archive = record.dir + record.name;
    // Its path is no file's: deleting by it could only delete another file,
    // or the outer archive with everything else it holds.
    if (IsNestedArchiveName(record.name)) {
        p_.services.boxes->MsgBox(archive + " lies inside " + record.dir +
                                      OuterFileName(record.name) +
                                      ": an archive inside an archive is not deleted on its own. "
                                      "Nothing was deleted.",
                                  mb::ICONEXCLAMATION, "");
        return;
    }
    if (!FileExists(archive)) {
        p_.services.boxes->MsgBox("File does not exist.", mb::ICONEXCLAMATION, "");
        return;
    }
    if (!RemoveArchive(archive)) return;
    if (p_.services.boxes->MsgBox("Do you want to start another Zip Search?",
                                  mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2, "") == mb::IDYES)
        StartDiskSearch();
}

bool Arklist::RemoveArchive(const std::string& archive) {
    const int16_t flags = mb::YESNO + mb::ICONQUESTION + mb::DEFBUTTON2;
    if (!p_.settings.DeleteToTrash) {
        if (p_.services.boxes->MsgBox("Do you really want to delete: " + archive + "?", flags,
                                      "") != mb::IDYES)
            return false;
        return DeleteArchive(p_, archive);
    }
    const int32_t elements = CountArchiveElements(p_, zr_.archivePos);
    const std::string holds = "It holds " + std::to_string(elements) +
                              (elements == 1 ? " element" : " elements") + " of this catalog.";
    if (p_.services.boxes->MsgBox(
            "Do you really want to move to the Trash: " + archive + "?\n" + holds, flags, "") !=
        mb::IDYES)
        return false;
    if (platform::MoveToTrash(archive)) return true;
    // Another file system without a trash folder, read-only media: what is
    // left is the deletion of old, which cannot be undone, so it is asked for.
    if (p_.services.boxes->MsgBox(
            "The Trash cannot take " + archive + ".\nDo you want to delete it for good?",
            mb::YESNO + mb::ICONEXCLAMATION + mb::DEFBUTTON2, "") != mb::IDYES)
        return false;
    return DeleteArchive(p_, archive);
}

}  // namespace window
