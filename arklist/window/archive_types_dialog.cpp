/*
 * Lets the user choose which archive types a search reads and how deep it goes into nested
 * archives. The command builds the dialog from the current settings and, on OK, hands the two
 * choices to separate apply functions, which update the Program and write a setting only when the
 * value really changes. A type is known throughout by its index in AllArchiveTypes, which ties the
 * check boxes to the bits of an ArchiveTypes value.
 */
#include "arklist/window/archive_types_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/nested/nested_archives.h"

namespace window {

namespace {

constexpr int kColumns = 3;

}  // namespace

ArchiveTypesDialog::ArchiveTypesDialog(const ArchiveTypes& current, int depth, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ArchiveTypes");
    setWindowTitle("Archive Types");
    auto* layout = new QVBoxLayout(this);
    auto* zipFamily = new QGroupBox("&ZIP archives under the names", this);
    auto* others = new QGroupBox("&Other formats", this);
    zipFamily->setObjectName("fraZipFamily");
    others->setObjectName("fraOtherFormats");
    auto* zipGrid = new QGridLayout(zipFamily);
    auto* otherGrid = new QGridLayout(others);
    const auto types = AllArchiveTypes();
    int zipCount = 0;
    int otherCount = 0;
    for (size_t i = 0; i < types.size(); ++i) {
        const ArchiveType& t = types[i];
        // Relies on a type having at least one extension; any further ones join the caption, as in
        // ".tar.gz .tgz".
        QString caption = QString::fromUtf8(t.extensions.front().data(),
                                            static_cast<qsizetype>(t.extensions.front().size()));
        for (size_t e = 1; e < t.extensions.size(); ++e) {
            caption += " " + QString::fromUtf8(t.extensions[e].data(),
                                               static_cast<qsizetype>(t.extensions[e].size()));
        }
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString("chkType_") + t.name);
        box->setToolTip(t.label);
        // Set before the signal is connected: cmdOK does not exist yet, and a toggled signal here
        // would make Checked() use a null pointer.
        box->setChecked(current.Has(i));
        connect(box, &QCheckBox::toggled, this, [this] { Checked(); });
        // Each group counts its own boxes and fills its grid row by row: with 3 columns, box 4
        // (counted from 0) goes to row 1, column 1.
        int& n = t.other ? otherCount : zipCount;
        (t.other ? otherGrid : zipGrid)->addWidget(box, n / kColumns, n % kColumns);
        ++n;
        // Added for both groups in one list, because Chosen() takes the position here as the
        // type's index.
        chkTypes.push_back(box);
    }
    layout->addWidget(zipFamily);
    layout->addWidget(others);

    // 0 keeps the search to the archives on disk, as it always was.
    auto* nesting = new QHBoxLayout;
    auto* depthLabel = new QLabel("Archives inside archives, &levels deep:", this);
    spnDepth = new QSpinBox(this);
    spnDepth->setObjectName("spnDepth");
    spnDepth->setRange(0, NEST_DEPTH_MAX);
    spnDepth->setValue(std::clamp(depth, 0, NEST_DEPTH_MAX));
    // Qt shows this text in place of the number at the range's minimum, here 0.
    spnDepth->setSpecialValueText("none");
    depthLabel->setBuddy(spnDepth);
    nesting->addWidget(depthLabel);
    nesting->addWidget(spnDepth);
    nesting->addStretch();
    layout->addLayout(nesting);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Sets the first state of OK, now that the button exists; if no type is checked it starts
    // disabled.
    Checked();
}

void ArchiveTypesDialog::Checked() { cmdOK->setEnabled(!Chosen().Empty()); }

ArchiveTypes ArchiveTypesDialog::Chosen() const {
    ArchiveTypes chosen = ArchiveTypes::None();
    for (size_t i = 0; i < chkTypes.size(); ++i) chosen.Set(i, chkTypes[i]->isChecked());
    return chosen;
}

int ArchiveTypesDialog::ChosenDepth() const { return spnDepth->value(); }

bool ApplyNestDepth(Program& p, int depth) {
    // The range is checked before the cast to int16_t. A depth outside it is refused just like an
    // unchanged one: false, and nothing written.
    if (depth < 0 || depth > NEST_DEPTH_MAX || depth == p.settings.NestDepth) return false;
    p.settings.NestDepth = static_cast<int16_t>(depth);
    p.services.frontend->WriteSetting("NESTDEPTH", std::to_string(depth));
    return true;
}

bool ApplyArchiveTypes(Program& p, const ArchiveTypes& chosen) {
    // An empty choice is refused here too, so the rule holds for callers that do not go through
    // the dialog and its OK button.
    if (chosen == p.settings.Types || chosen.Empty()) return false;
    p.settings.Types = chosen;
    p.services.frontend->WriteSetting("ARCHIVETYPES", ArchiveTypesText(chosen));
    return true;
}

void ArchiveTypesCommand(Program& p, QWidget* owner) {
    ArchiveTypesDialog dialog(p.settings.Types, p.settings.NestDepth, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    // The results are not needed: either value may be unchanged while the other is applied.
    ApplyArchiveTypes(p, dialog.Chosen());
    ApplyNestDepth(p, dialog.ChosenDepth());
}

}  // namespace window
