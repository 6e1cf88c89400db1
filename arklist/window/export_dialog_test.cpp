// The Export dialog's database field: a password in the connection text is
// never left in sight, and the connection still gets it.
#include "arklist/window/export_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>

#include "arklist/export/postgres/connection_url.h"

namespace {

using window::ExportDialog;

// The password the connection text gives libpq; empty when none.
std::string PasswordOf(const std::string& text) {
    const ConnectionText connection(text);
    for (size_t i = 0; connection.Keywords()[i] != nullptr; ++i)
        if (std::string(connection.Keywords()[i]) == "password") return connection.Values()[i];
    return {};
}

TEST(ExportDialog, APasswordInTheConnectionTextIsShownAsStars) {
    const ExportDestination start{.format = ExportFormat::Postgres,
                                  .target = "postgresql://ark:s3cret@db/cat"};
    ExportDialog dialog(start);
    // The text kept from the last export opens masked.
    EXPECT_EQ(dialog.txtUrl->text(), "postgresql://ark:****@db/cat");
    EXPECT_EQ(PasswordOf(dialog.Choice().target), "s3cret");
    // One typed is masked once the field is left, and the edit keeps it.
    dialog.txtUrl->clear();
    QTest::keyClicks(dialog.txtUrl, "host=db2 password=other dbname=x");
    emit dialog.txtUrl->editingFinished();
    EXPECT_EQ(dialog.txtUrl->text(), "password=**** dbname=x host=db2");
    EXPECT_EQ(PasswordOf(dialog.Choice().target), "other");
    QTest::keyClicks(dialog.txtUrl, "2");
    EXPECT_EQ(PasswordOf(dialog.Choice().target), "other");
    EXPECT_NE(dialog.Choice().target.find("host=db22"), std::string::npos);
    // A text without a password is left as the user wrote it.
    dialog.txtUrl->setText("postgresql://ark@db/cat");
    emit dialog.txtUrl->editingFinished();
    EXPECT_EQ(dialog.txtUrl->text(), "postgresql://ark@db/cat");
    EXPECT_EQ(dialog.Choice().target, "postgresql://ark@db/cat");
}

}  // namespace
