// The Archive Types dialog and what its choice changes: the types a search
// reads and the setting ARCHIVETYPES.
#include "arklist/window/archive_types_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "arklist/engine/catalog/program.h"
#include "arklist/engine/catalog/recording_frontend_testing.h"
#include "arklist/engine/nested/nested_archives.h"

namespace {

using window::ArchiveTypesDialog;

TEST(ArchiveTypesDialog, OffersEveryTypeWithTheCurrentOnesChecked) {
    // Taking the value straight from the parse result relies on all four names being known.
    const ArchiveTypes current = *ParseArchiveTypes("zip,jar,7z,tar.gz");
    ArchiveTypesDialog dialog(current);
    ASSERT_EQ(dialog.chkTypes.size(), AllArchiveTypes().size());
    for (size_t i = 0; i < dialog.chkTypes.size(); ++i) {
        EXPECT_EQ(dialog.chkTypes[i]->isChecked(), current.Has(i)) << AllArchiveTypes()[i].name;
    }
    EXPECT_EQ(dialog.chkTypes[0]->text(), ".zip");
    // Found by object name, which is "chkType_" plus the type's name; the caption lists both
    // extensions of this one type.
    EXPECT_EQ(dialog.findChild<QCheckBox*>("chkType_tar.gz")->text(), ".tar.gz .tgz");
    EXPECT_EQ(dialog.Chosen(), current);
    EXPECT_EQ(dialog.windowTitle(), "Archive Types");
}

TEST(ArchiveTypesDialog, TheCheckedBoxesAreTheChoiceAndNoneCannotBeChosen) {
    ArchiveTypesDialog dialog{ArchiveTypes()};
    dialog.findChild<QCheckBox*>("chkType_rar")->setChecked(true);
    // Only rar was checked by hand; zip comes from the default ArchiveTypes the dialog was opened
    // with.
    EXPECT_EQ(ArchiveTypesText(dialog.Chosen()), "zip,rar");
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    // The boxes send their toggled signals without the dialog being shown, and OK goes off once
    // the last one is cleared.
    for (QCheckBox* box : dialog.chkTypes) box->setChecked(false);
    EXPECT_FALSE(dialog.cmdOK->isEnabled());
}

TEST(ArchiveTypesDialog, AnotherChoiceIsKeptInTheSetting) {
    testkit::RecordingFrontend frontend;
    Program p;
    p.services.frontend = &frontend;
    // A new Program already has the default types in force, so this is no change and nothing may
    // reach the settings.
    EXPECT_FALSE(window::ApplyArchiveTypes(p, ArchiveTypes()));
    EXPECT_TRUE(frontend.settings.empty());
    EXPECT_TRUE(window::ApplyArchiveTypes(p, *ParseArchiveTypes("7z,zip")));
    // The names were given as "7z,zip" but come back as "zip,7z": the text does not keep the order
    // of the input.
    EXPECT_EQ(ArchiveTypesText(p.settings.Types), "zip,7z");
    ASSERT_EQ(frontend.settings.size(), 1u);
    EXPECT_EQ(frontend.settings[0], "ARCHIVETYPES=zip,7z");
}

// The depth of archives inside archives goes with the types: shown as it
// stands, kept in NESTDEPTH when it changes, and never beyond its range.
TEST(ArchiveTypesDialog, TheDepthOfArchivesInsideArchivesIsChosenToo) {
    ArchiveTypesDialog shown(ArchiveTypes(), 2);
    EXPECT_EQ(shown.ChosenDepth(), 2);
    EXPECT_EQ(shown.spnDepth->maximum(), NEST_DEPTH_MAX);
    // 0 is the lowest value, where the spin box shows its special text and not the digit.
    shown.spnDepth->setValue(0);
    EXPECT_EQ(shown.spnDepth->text(), "none");

    testkit::RecordingFrontend frontend;
    Program p;
    p.services.frontend = &frontend;
    // Two different refusals: 0 is already the depth of a new Program, and the next call is one
    // past the allowed range.
    EXPECT_FALSE(window::ApplyNestDepth(p, 0));
    EXPECT_FALSE(window::ApplyNestDepth(p, NEST_DEPTH_MAX + 1));
    EXPECT_TRUE(frontend.settings.empty());
    EXPECT_TRUE(window::ApplyNestDepth(p, 3));
    EXPECT_EQ(p.settings.NestDepth, 3);
    // One entry in all, so the refused calls before it left no trace.
    ASSERT_EQ(frontend.settings.size(), 1u);
    EXPECT_EQ(frontend.settings[0], "NESTDEPTH=3");
}

}  // namespace
