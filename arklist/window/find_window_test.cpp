// The Find window over a member table made in the test: the table and its
// columns, the filter as the user types, the sorts, duplicate contents, and
// the commands of the context menu.
#include "arklist/window/find_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "arklist/platform/scripted_services.h"
#include "arklist/window/find_table_model.h"
#include "arklist/window/window_test_support.h"

// QStrings by their text in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

namespace fs = std::filesystem;
namespace mb = platform::mb;
using window::FindTableModel;
using window::FindWindow;

// One member of the test catalog. `archive` is an index into the three archives that Catalog adds,
// and `date` and `time` are packed DOS stamps.
struct Entry {
    const char* name;
    int archive;
    uint64_t size, compressed;
    uint32_t crc;
    uint16_t method, flags, date, time;
    const char* comment;
};

// 01-01-1995 12:00:30 and the like.
constexpr uint16_t D1995 = (15 << 9) | (1 << 5) | 1;
// A DOS date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in the
// low five bits, so 30, 6 and 15 give 15 June 2010.
constexpr uint16_t D2010 = (30 << 9) | (6 << 5) | 15;
constexpr uint16_t D2020 = (40 << 9) | (12 << 5) | 31;
// The hour starts at bit 11 and the minute at bit 5. The low five bits count steps of two seconds,
// so the 15 here shows as 30 seconds.
constexpr uint16_t NOON = (12 << 11) | (0 << 5) | 15;

// The tests name rows by their place in this list, so a new or moved entry shifts their expected
// rows and positions. Entries 1, 2 and 3 share size and CRC-32, as do 0 and 6, which makes the two
// duplicate groups. Their compressed sizes and methods differ in places, so grouping must not
// depend on those. Entries 4 and 5 have no copy.
const Entry kEntries[] = {
    {"docs/README.TXT", 0, 1280, 640, 0xAAAA0001, 8, 0, D1995, NOON, ""},
    {"photos/Summer 2019/IMG_0001.JPG", 1, 3000000, 2990000, 0xBBBB0002, 8, 0, D2010, NOON,
     "holiday"},
    {"photos/Summer 2019/IMG_0002.JPG", 1, 3000000, 2990000, 0xBBBB0002, 8, 0, D2010, NOON, ""},
    {"backup/IMG_0001.JPG", 2, 3000000, 3000000, 0xBBBB0002, 0, 0, D2020, NOON, ""},
    {"secret/keys.txt", 2, 100, 120, 0xCCCC0003, 8, 1, D2020, 0, ""},
    {"docs/", 0, 0, 0, 0, 0, 0, D1995, 0, ""},
    {"copy/README.TXT", 2, 1280, 600, 0xAAAA0001, 8, 0, D2010, 0, ""},
};
// Must equal the number of entries above; tests compare it with the row count of the unfiltered
// table.
constexpr int kCount = 7;

// Gives each test a shown window over a fresh catalog with an empty filter, plus message boxes and
// a URL opener that record what the window asks of them. The helpers read the table through its
// model, as the text a user would see.
class FindWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The expected texts depend on this locale: it writes 3000000 as 3.000.000 and a date as
        // 15.06.2010. It has to be set before the window makes its texts.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        char pattern[] = "/tmp/arklist-find-XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so the pattern has to be a
        // writable array and not a string literal.
        root_ = mkdtemp(pattern);
        // Only the folders are made, not the archives in them. That is enough for opening a
        // folder, and /gone stays absent for the test of a missing one.
        fs::create_directories(root_ / "zips" / "more");
        window_ = std::make_unique<FindWindow>(boxes_, urls_);
        window_->SetCatalog(Catalog());
        // The filter runs on another thread, so without this wait a test could read the table
        // before its rows have arrived.
        window_->WaitForFilter();
        window_->show();
    }
    void TearDown() override {
        // The window refers to boxes_ and urls_, so it goes first, while both still exist.
        window_.reset();
        // The default locale belongs to the whole process and would otherwise carry over into the
        // tests that run after this one.
        QLocale::setDefault(QLocale::system());
        fs::remove_all(root_);
    }

    // Builds a new table at each call, with equal contents, so a test can also use it as the next
    // catalog of the same window.
    std::shared_ptr<const MemberTable> Catalog() {
        MemberTableBuilder b;
        const std::string zips = (root_ / "zips").string();
        // The calls in a braced list run from left to right, so a[0], a[1] and a[2] are docs.zip,
        // photos.zip and old.zip, as Entry::archive expects.
        const uint32_t a[] = {b.AddArchive(zips + "/docs.zip", zips + "/docs.zip"),
                              b.AddArchive(zips + "/more/photos.zip", zips + "/more/photos.zip"),
                              b.AddArchive("/gone/old.zip", "/gone/old.zip")};
        // The central record's position, different for each member so that a test can tell which
        // one was asked for: entry n stands at 5 + 1000 * n, entry 4 at 4005.
        uint64_t pos = 5;
        for (const Entry& e : kEntries) {
            b.AddMember(a[e.archive], e.name,
                        {e.size, e.compressed, e.crc, e.method, e.flags, e.date, e.time, pos},
                        e.comment);
            pos += 1000;
        }
        return std::make_shared<const MemberTable>(b.Build());
    }

    FindTableModel& Model() { return *window_->model; }
    int Rows() { return Model().rowCount(); }
    // Takes the model's column, which stays the same when the user moves columns in the header. An
    // empty cell gives an empty string.
    QString Cell(int row, FindColumn column) {
        return Model().index(row, static_cast<int>(column)).data().toString();
    }
    // The names of the rows, top to bottom.
    QStringList Names() {
        // With duplicate contents shown, the header rows of the groups are in this list too, with
        // their summary as the name.
        QStringList names;
        for (int r = 0; r < Rows(); ++r) names << Cell(r, FindColumn::NAME);
        return names;
    }
    void Type(const QString& text) {
        // Setting the text starts the filter through the line edit's signal, as a keystroke does;
        // the wait then lets the caller read the rows at once.
        window_->txtFilter->setText(text);
        window_->WaitForFilter();
    }
    // Clicks the middle of the column's header, since a press near an edge would start a resize
    // and not a sort. A first click on a column sorts ascending, a second one descending.
    void ClickHeader(FindColumn column) {
        QHeaderView* header = window_->tblMembers->horizontalHeader();
        const int x = header->sectionViewportPosition(static_cast<int>(column)) +
                      header->sectionSize(static_cast<int>(column)) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    fs::path root_;
    platform::ScriptedMessageBoxes boxes_;
    window::testing::RecordingUrlOpener urls_;
    std::unique_ptr<FindWindow> window_;
};

TEST_F(FindWindowTest, ShowsEveryMemberWithEveryField) {
    ASSERT_EQ(Rows(), kCount);
    EXPECT_EQ(window_->windowTitle(), "Find Elements");
    EXPECT_EQ(window_->lblStatus->text(), "7 elements");
    // The fields of row 1, a member with a comment and no encryption. The ratio is the part saved:
    // (3000000 - 2990000) / 3000000 is 0.33%.
    const struct {
        FindColumn column;
        const char* title;
        const char* value;  // of row 1
    } columns[] = {
        {FindColumn::NAME, "Name", "photos/Summer 2019/IMG_0001.JPG"},
        {FindColumn::SIZE, "Size", "3.000.000"},
        {FindColumn::COMPRESSED, "Compressed", "2.990.000"},
        {FindColumn::RATIO, "Ratio", "0.33%"},
        {FindColumn::MODIFIED, "Modified", "15.06.2010 12:00:30"},
        {FindColumn::METHOD, "Method", "Deflated"},
        {FindColumn::CRC32, "CRC-32", "BBBB0002"},
        {FindColumn::ENCRYPTED, "Encrypted", ""},
        {FindColumn::COMMENT, "Comment", "holiday"},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(Model().headerData(static_cast<int>(c.column), Qt::Horizontal).toString(),
                  c.title);
        EXPECT_EQ(Cell(1, c.column), QString::fromUtf8(c.value));
    }
    // Checked apart from the list above because the path contains the temporary folder's name,
    // which differs at each run.
    EXPECT_EQ(Cell(1, FindColumn::ARCHIVE),
              QString::fromStdString((root_ / "zips/more/photos.zip").string()));
    EXPECT_EQ(Cell(4, FindColumn::ENCRYPTED), "Yes");
    // Entry 4 grew from 100 to 120 bytes, so its ratio is negative: (100 - 120) / 100.
    EXPECT_EQ(Cell(4, FindColumn::RATIO), "-20.00%");
    EXPECT_EQ(Cell(4, FindColumn::METHOD), "Deflated");
    EXPECT_EQ(Cell(3, FindColumn::METHOD), "Stored");
    // Sizes and the ratio stand on the right.
    EXPECT_EQ(Model().index(0, static_cast<int>(FindColumn::SIZE)).data(Qt::TextAlignmentRole),
              QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter));
    // The copies and the saving belong to duplicate contents only.
    EXPECT_TRUE(window_->tblMembers->isColumnHidden(static_cast<int>(FindColumn::COPIES)));
    EXPECT_TRUE(window_->tblMembers->isColumnHidden(static_cast<int>(FindColumn::SAVED)));
}

TEST_F(FindWindowTest, ColumnsCanBeMovedAndResizedAndTheViewMakesNoWidgetPerRow) {
    QHeaderView* header = window_->tblMembers->horizontalHeader();
    EXPECT_TRUE(header->sectionsMovable());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Interactive);
    // Moving a section changes its visual place only: place 0 now holds the logical column SIZE,
    // and the model's column numbers stay as they were.
    header->moveSection(static_cast<int>(FindColumn::SIZE), 0);
    EXPECT_EQ(header->logicalIndex(0), static_cast<int>(FindColumn::SIZE));
    // With a fixed height the view need not measure the contents of each row, which matters for a
    // catalog with very many members.
    EXPECT_EQ(window_->tblMembers->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(window_->tblMembers->indexWidget(Model().index(0, 0)), nullptr);
}

// An AES member's method names the key length and the method under the
// encryption; the column is wide enough to show it, not "AES-2…lated".
TEST_F(FindWindowTest, AnAesMembersMethodShowsWhole) {
    MemberTableBuilder b;
    const uint32_t archive = b.AddArchive("/zips/secret.zip", "/zips/secret.zip");
    // Method 99 marks AES encryption in a ZIP record, so the real method has to come from the AES
    // field set below: there 3 means a 256-bit key and 8 means Deflated.
    MemberFields fields{100, 120, 0, 99, 1, D2020, NOON, 5};
    fields.aes = AesField{2, 3, 8};
    b.AddMember(archive, "keys.txt", fields, "");
    window_->SetCatalog(std::make_shared<const MemberTable>(b.Build()));
    window_->WaitForFilter();
    ASSERT_EQ(Rows(), 1);

    QTableView* table = window_->tblMembers;
    const QString method = Cell(0, FindColumn::METHOD);
    EXPECT_EQ(method, "AES-256, Deflated");
    // The space an item view leaves beside a cell's text: the style's focus frame margin and one
    // pixel, on both sides. Text wider than the column less this is cut with an ellipsis.
    const int margin =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    EXPECT_LE(table->fontMetrics().horizontalAdvance(method) + margin,
              table->columnWidth(static_cast<int>(FindColumn::METHOD)));
}

TEST_F(FindWindowTest, AStampThatNamesNoDayShowsAsStored) {
    // Month 0 and day 0 are no date, so the raw parts are shown with dashes instead of in the
    // locale's format. Year 0 counts from 1980.
    EXPECT_EQ(window::ShownDosStamp(0, 0), "00-00-1980  00:00:00");
    // The date is good but the time is not: all bits set give hour 31, minute 63 and 31 * 2 = 62
    // seconds. One bad half is enough for the whole stamp to show raw.
    EXPECT_EQ(window::ShownDosStamp(D1995, 0xFFFF), "01-01-1995  31:63:62");
    EXPECT_EQ(window::ShownDosStamp(D1995, NOON), "01.01.1995 12:00:30");
}

// `what` becomes part of the test's name, so it has to be unique and hold only letters, digits and
// underscores. `set` works the controls without waiting, and `names` lists the rows expected, in
// catalog order.
struct FilterCase {
    const char* what;
    std::function<void(FindWindow&)> set;
    QStringList names;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class FindFilterTest : public FindWindowTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FindFilterTest, TheTableShowsWhatPasses) {
    GetParam().set(*window_);
    // A case may change several controls, each of which can start a filter. The wait is for the
    // last one, which sees all of them set.
    window_->WaitForFilter();
    EXPECT_EQ(Names(), GetParam().names);
    // When all seven pass, the status is "7 elements" without the "of", so that text is not
    // expected here.
    if (GetParam().names.size() < kCount) {
        EXPECT_EQ(window_->lblStatus->text(),
                  QString("%1 of 7 elements").arg(GetParam().names.size()));
    }
}

const FilterCase kFilterCases[] = {
    {"text_ignores_case",
     [](FindWindow& w) { w.txtFilter->setText("readme"); },
     {"docs/README.TXT", "copy/README.TXT"}},
    {"text_matches_the_folders",
     [](FindWindow& w) { w.txtFilter->setText("summer 20"); },
     {"photos/Summer 2019/IMG_0001.JPG", "photos/Summer 2019/IMG_0002.JPG"}},
    {"match_case",
     [](FindWindow& w) {
         w.chkMatchCase->setChecked(true);
         w.txtFilter->setText("readme");
     },
     {}},
    {"wildcards_take_the_whole_name",
     [](FindWindow& w) {
         w.cboPatternKind->setCurrentIndex(1);
         // The star also crosses slashes: it stands for "photos/Summer 2019" as well as for
         // "backup". Case is ignored here too.
         w.txtFilter->setText("*/img_000?.jpg");
     },
     {"photos/Summer 2019/IMG_0001.JPG", "photos/Summer 2019/IMG_0002.JPG", "backup/IMG_0001.JPG"}},
    {"regular_expression",
     [](FindWindow& w) {
         w.cboPatternKind->setCurrentIndex(2);
         w.txtFilter->setText("^(docs|copy)/");
     },
     {"docs/README.TXT", "docs/", "copy/README.TXT"}},
    {"the_archives_path_with_the_option",
     [](FindWindow& w) {
         w.chkArchivePath->setChecked(true);
         // No member's name contains this text, only the path of archive 2, so exactly its three
         // members pass. The next case types the same without the option and finds none.
         w.txtFilter->setText("old.zip");
     },
     {"backup/IMG_0001.JPG", "secret/keys.txt", "copy/README.TXT"}},
    {"the_archives_path_not_without_it",
     [](FindWindow& w) { w.txtFilter->setText("old.zip"); },
     {}},
    {"size_range",
     [](FindWindow& w) {
         // A size may carry a unit. 1280 lies above 1k and equals the upper bound, so it passes
         // and the bound is inclusive; the 100 bytes of keys.txt and the 0 of docs/ fall below.
         w.txtMinSize->setText("1k");
         w.txtMaxSize->setText("1280");
     },
     {"docs/README.TXT", "copy/README.TXT"}},
    {"date_range_both_days_included",
     [](FindWindow& w) {
         w.chkFrom->setChecked(true);
         // The members of this day are stamped 00:00:00 (copy/README.TXT) and 12:00:30 (the
         // photos). Both must pass, so the range runs from the start of the first day and past
         // noon of the last.
         w.dteFrom->setDate(QDate(2010, 6, 15));
         w.chkTo->setChecked(true);
         w.dteTo->setDate(QDate(2010, 6, 15));
     },
     {"photos/Summer 2019/IMG_0001.JPG", "photos/Summer 2019/IMG_0002.JPG", "copy/README.TXT"}},
    {"a_date_unchecked_is_no_bound",
     [](FindWindow& w) {
         // Later than any member's date, so the table would be empty if the date counted while its
         // box is unchecked.
         w.dteFrom->setDate(QDate(2100, 1, 1));
         w.txtFilter->setText(".txt");
     },
     {"docs/README.TXT", "secret/keys.txt", "copy/README.TXT"}},
    {"encrypted_only",
     [](FindWindow& w) { w.chkEncrypted->setChecked(true); },
     {"secret/keys.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Filters, FindFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const ::testing::TestParamInfo<FilterCase>& i) {
                             return std::string(i.param.what);
                         });

TEST_F(FindWindowTest, APatternThatCannotBeUsedSaysSoAndKeepsTheTable) {
    Type("IMG");
    ASSERT_EQ(Rows(), 3);
    window_->cboPatternKind->setCurrentIndex(2);
    // The open group makes this an invalid expression. The three rows of the last usable filter
    // stay, and WaitForFilter has to return for a failed pattern too.
    Type("IMG(");
    EXPECT_EQ(Rows(), 3);
    EXPECT_TRUE(window_->lblStatus->text().startsWith("The pattern cannot be used: "))
        << window_->lblStatus->text().toStdString();
    Type("IMG_000[12]");
    EXPECT_EQ(Rows(), 3);
    // The row count is 3 before and after, so it is the status that shows the error is gone and
    // the new filter has run.
    EXPECT_EQ(window_->lblStatus->text(), "3 of 7 elements");
}

// Keystrokes that come faster than the filter: only the last one's result
// is shown.
TEST_F(FindWindowTest, EachKeystrokeReplacesTheFilterBeforeIt) {
    // No wait between the texts, so a filter may still be running when the next replaces it.
    // "photos/s" leaves the two photos, while the earlier "p" would also pass names such as
    // backup/IMG_0001.JPG.
    for (const char* typed : {"p", "ph", "pho", "phot", "photo", "photos/", "photos/s"})
        window_->txtFilter->setText(typed);
    window_->WaitForFilter();
    EXPECT_EQ(Names(),
              (QStringList{"photos/Summer 2019/IMG_0001.JPG", "photos/Summer 2019/IMG_0002.JPG"}));
    window_->txtFilter->clear();
    window_->WaitForFilter();
    EXPECT_EQ(Rows(), kCount);
    EXPECT_EQ(window_->lblStatus->text(), "7 elements");
}

TEST_F(FindWindowTest, AClickOnAHeaderSortsAndTheSortStaysWhileTyping) {
    ClickHeader(FindColumn::SIZE);
    EXPECT_EQ(Cell(0, FindColumn::SIZE), "0");
    EXPECT_EQ(Cell(kCount - 1, FindColumn::SIZE), "3.000.000");
    ClickHeader(FindColumn::SIZE);  // again: descending
    // Three members have the largest size. They keep their catalog order in the descending sort as
    // well, so the first photo leads.
    EXPECT_EQ(Names().first(), "photos/Summer 2019/IMG_0001.JPG");
    EXPECT_EQ(Names().last(), "docs/");
    Type(".txt");
    // Still by size, descending: the two files of 1280 bytes in catalog order, then the one of
    // 100.
    EXPECT_EQ(Names(), (QStringList{"docs/README.TXT", "copy/README.TXT", "secret/keys.txt"}));
    ClickHeader(FindColumn::NAME);
    EXPECT_EQ(Names(), (QStringList{"copy/README.TXT", "docs/README.TXT", "secret/keys.txt"}));
    // A click on another column starts ascending again: 1995, 2010, 2020.
    ClickHeader(FindColumn::MODIFIED);
    EXPECT_EQ(Names(), (QStringList{"docs/README.TXT", "copy/README.TXT", "secret/keys.txt"}));
}

TEST_F(FindWindowTest, DuplicateContentsShowTheGroupsLargestSavingFirst) {
    // The rows are read next without WaitForFilter, so the view has to be regrouped by the time
    // setChecked returns.
    window_->chkDuplicates->setChecked(true);
    EXPECT_EQ(window_->windowTitle(), "Duplicate Contents");
    EXPECT_FALSE(window_->tblMembers->isColumnHidden(static_cast<int>(FindColumn::COPIES)));
    EXPECT_FALSE(window_->tblMembers->isColumnHidden(static_cast<int>(FindColumn::SAVED)));
    EXPECT_EQ(Names(),
              (QStringList{"3 copies, 6.000.000 bytes to save", "photos/Summer 2019/IMG_0001.JPG",
                           "photos/Summer 2019/IMG_0002.JPG", "backup/IMG_0001.JPG",
                           "2 copies, 1.280 bytes to save", "docs/README.TXT", "copy/README.TXT"}));
    // Row 0 is the header of the larger group. Keeping one of three copies saves 2 * 3000000
    // bytes, counted in uncompressed size. The members below leave the Copies column empty.
    EXPECT_EQ(Cell(0, FindColumn::COPIES), "3");
    EXPECT_EQ(Cell(0, FindColumn::SAVED), "6.000.000");
    EXPECT_EQ(Cell(0, FindColumn::SIZE), "3.000.000");
    EXPECT_EQ(Cell(0, FindColumn::CRC32), "BBBB0002");
    EXPECT_EQ(Cell(1, FindColumn::COPIES), "");
    EXPECT_TRUE(Model().index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // The totals cover the groups shown: 3 + 2 elements and 6000000 + 1280 bytes. The two members
    // without a copy are not counted.
    EXPECT_EQ(window_->lblStatus->text(),
              "2 groups of the same contents, 5 elements: 6.001.280 bytes to save by keeping one "
              "of each.");
    // A group shows whole when one of its members passes the filter.
    Type("backup");
    EXPECT_EQ(Names(),
              (QStringList{"3 copies, 6.000.000 bytes to save", "photos/Summer 2019/IMG_0001.JPG",
                           "photos/Summer 2019/IMG_0002.JPG", "backup/IMG_0001.JPG"}));
    EXPECT_EQ(window_->lblStatus->text(),
              "1 group of the same contents, 3 elements: 6.000.000 bytes to save by keeping one "
              "of each.");
    // keys.txt passes the filter but has no copy, so no group is left to show.
    Type("keys");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(window_->lblStatus->text(), "No duplicate contents found.");
    Type("");
    // Sorting by the saving, smallest first, and by name within the groups.
    ClickHeader(FindColumn::SAVED);
    EXPECT_EQ(Cell(0, FindColumn::SAVED), "1.280");
    ClickHeader(FindColumn::NAME);
    // The sort by name replaces the one by saving: the group with backup/ now stands before the
    // one with copy/. Members move only inside their own group, below its header.
    EXPECT_EQ(Names(),
              (QStringList{"3 copies, 6.000.000 bytes to save", "backup/IMG_0001.JPG",
                           "photos/Summer 2019/IMG_0001.JPG", "photos/Summer 2019/IMG_0002.JPG",
                           "2 copies, 1.280 bytes to save", "copy/README.TXT", "docs/README.TXT"}));
    window_->chkDuplicates->setChecked(false);
    EXPECT_EQ(Rows(), kCount);
    EXPECT_EQ(window_->windowTitle(), "Find Elements");
    EXPECT_TRUE(window_->tblMembers->isColumnHidden(static_cast<int>(FindColumn::SAVED)));
}

// The group rows are bold: their CRC-32, sizes and counts fit their
// columns whole, as the members' do, and are never cut to "BBB…002".
TEST_F(FindWindowTest, EveryNumberOfTheGroupRowsShowsWhole) {
    window_->chkDuplicates->setChecked(true);
    QTableView* table = window_->tblMembers;
    const int margin =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 0; row < Rows(); ++row) {
        const QModelIndex first = Model().index(row, 0);
        QFont font = table->font();
        // Rows that set a font of their own, as the bold headers do, are measured with it, because
        // bold text is wider. Other rows use the table's font.
        if (const QVariant f = first.data(Qt::FontRole); f.isValid()) font = f.value<QFont>();
        const QFontMetrics metrics(font);
        for (const FindColumn column :
             {FindColumn::SIZE, FindColumn::CRC32, FindColumn::COPIES, FindColumn::SAVED}) {
            const QString text = Cell(row, column);
            SCOPED_TRACE(text.toStdString());
            EXPECT_LE(metrics.horizontalAdvance(text) + margin,
                      table->columnWidth(static_cast<int>(column)));
        }
    }
    // The widest of the hex digits too, bold.
    QFont bold = table->font();
    bold.setBold(true);
    // Digits can differ in width in a proportional font, and which is widest depends on the font
    // in use, so several candidates are tried besides the catalog's own values.
    for (const char* crc : {"DDDDDDDD", "88888888", "FFFFFFFF", "D15C01A8"}) {
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(crc) + margin,
                  table->columnWidth(static_cast<int>(FindColumn::CRC32)))
            << crc;
    }
}

TEST_F(FindWindowTest, DoubleClickAndEnterAskForTheElementInTheList) {
    // The spy keeps each emission with its arguments, so the count below shows that the single
    // click before the double click asked for nothing.
    QSignalSpy asked(window_.get(), &FindWindow::ShowInList);
    QTableView* table = window_->tblMembers;
    window_->show();
    const QRect row2 = table->visualRect(Model().index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row2.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, row2.center());
    ASSERT_EQ(asked.size(), 1);
    // Row 2 is entry 2, at 5 + 2 * 1000.
    EXPECT_EQ(asked[0][0].value<uint64_t>(), 2005u);
    table->setCurrentIndex(Model().index(4, 0));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1][0].value<uint64_t>(), 4005u);
    // A group's header row names no element.
    window_->chkDuplicates->setChecked(true);
    table->setCurrentIndex(Model().index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    // Still the two from before: Enter on a header row sends no signal.
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(FindWindowTest, TheContextMenuCopiesNamesAndArchivePaths) {
    QTableView* table = window_->tblMembers;
    // Select adds the row to the selection and does not replace it, so rows 0 and 3 are both
    // selected after the second call.
    table->selectionModel()->select(Model().index(0, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table->selectionModel()->select(Model().index(3, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection. The commands must copy both
    // selected rows, not just the current one.
    table->selectionModel()->setCurrentIndex(Model().index(3, 0), QItemSelectionModel::NoUpdate);
    window_->actCopyName->trigger();
    // Lines are joined in table order, with no line break after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "docs/README.TXT\nbackup/IMG_0001.JPG");
    window_->actCopyArchivePath->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              (root_ / "zips/docs.zip").string() + "\n/gone/old.zip");
}

TEST_F(FindWindowTest, OpenFolderHandsOnlyAnExistingFolderToTheDesktop) {
    QTableView* table = window_->tblMembers;
    // On the view itself, setCurrentIndex also selects the row, which the command works on.
    table->setCurrentIndex(Model().index(1, 0));
    window_->actOpenFolder->trigger();
    ASSERT_EQ(urls_.opened.size(), 1u);
    // The folder of photos.zip, with a closing slash. The archive file itself does not exist here,
    // so only the folder's existence is asked for.
    EXPECT_EQ(urls_.opened[0],
              QUrl::fromLocalFile(QString::fromStdString((root_ / "zips/more").string() + "/")));
    EXPECT_TRUE(urls_.opened[0].isLocalFile());
    EXPECT_TRUE(boxes_.asked.empty());

    table->setCurrentIndex(Model().index(3, 0));  // in /gone/old.zip
    window_->actOpenFolder->trigger();
    // The count from the first part is unchanged: for a missing folder the user gets one message
    // and the desktop gets nothing.
    EXPECT_EQ(urls_.opened.size(), 1u);
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0].text, "The folder /gone/ does not exist.");
    EXPECT_EQ(boxes_.asked[0].flags, mb::ICONEXCLAMATION);
}

TEST_F(FindWindowTest, WithoutACatalogTheTableIsEmpty) {
    window_->SetCatalog(nullptr);
    window_->txtFilter->setText("x");
    // Has to return without a catalog too, although there are no members to filter.
    window_->WaitForFilter();
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(window_->lblStatus->text(), "No catalog is open.");
    window_->chkDuplicates->setChecked(true);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(FindWindowTest, ANewCatalogKeepsTheFilterAndTheView) {
    Type("README");
    window_->chkDuplicates->setChecked(true);
    // The new table is a separate object, so the groups must be found again in it. The text still
    // typed then leaves the README group alone.
    window_->SetCatalog(Catalog());
    window_->WaitForFilter();
    EXPECT_TRUE(window_->DuplicateContentsShown());
    EXPECT_EQ(Names(),
              (QStringList{"2 copies, 1.280 bytes to save", "docs/README.TXT", "copy/README.TXT"}));
}

}  // namespace
