// The "Archive Types" dialog of the Options menu: which files a search reads
// as archives, the ZIP family by each of its names and the other formats
// each on its own (archive_types.h), and how deep the archives inside
// archives are read (NESTDEPTH).
#pragma once

#include <QDialog>
#include <vector>

#include "arklist/engine/formats/archive_types.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
struct Program;

namespace window {

class ArchiveTypesDialog : public QDialog {
  public:
    // One box per type of AllArchiveTypes, those of `current` checked, and
    // the depth `depth` (0 to NEST_DEPTH_MAX).
    explicit ArchiveTypesDialog(const ArchiveTypes& current, int depth = 0,
                                QWidget* parent = nullptr);

    // The checked types, and the depth chosen.
    ArchiveTypes Chosen() const;
    int ChosenDepth() const;

    // Named controls, for tests: the boxes in the order of AllArchiveTypes,
    // and OK, enabled only while some type is checked (a search that reads
    // nothing would be none).
    std::vector<QCheckBox*> chkTypes;
    QSpinBox* spnDepth = nullptr;
    QPushButton* cmdOK = nullptr;

  private:
    void Checked();
};

// Makes `chosen` the types the next search reads and keeps it in the
// setting ARCHIVETYPES; false, with nothing written, when it is the choice
// in force.
bool ApplyArchiveTypes(Program& p, const ArchiveTypes& chosen);
// The same for the depth of archives inside archives and NESTDEPTH.
bool ApplyNestDepth(Program& p, int depth);

// Options, Archive Types: the dialog modal over `owner`, applied on OK.
void ArchiveTypesCommand(Program& p, QWidget* owner);

}  // namespace window
