#include "arklist/export/postgres/pg_export.h"

#include <charconv>
#include <memory>
#include <vector>

#include "arklist/export/archive_numbers.h"
#include "arklist/export/database_sink.h"
#include "arklist/export/postgres/pg_connection.h"
#include "arklist/export/postgres/pg_schema.h"
#include "arklist/export/text_encoding.h"
#include "arklist/text/dos_stamp.h"

namespace {

// How an export of a catalog goes (pg_schema.cpp has the tables):
// 1. The catalog gets a new id N. Over kSlices connections at once, each in
//    a transaction of its own, the members go by COPY into new tables
//    members_N_0 ... members_N_3, which then get their name index: the
//    servers work in parallel, and an index built over a whole table is
//    far cheaper than one kept up row by row.
// 2. One transaction puts them in place: the old catalog's row goes (and
//    with it, by the trigger catalog_removed, its members partition), the
//    new row comes with id N, the tables become the partitions of
//    members_N, members_N the partition of members for N, and the
//    archives go in by COPY. Readers see the old catalog or the new one.
// Two machines exporting the same catalog at once take turns in step 2:
// the later one replaces the earlier one's rows.
constexpr int kSlices = 4;
constexpr const char* kNewId = "SELECT nextval(pg_get_serial_sequence('catalogs', 'id'))";
constexpr const char* kLockPath = "SELECT pg_advisory_xact_lock(hashtextextended($1, 7201305))";
constexpr const char* kRemoveCatalog = "DELETE FROM catalogs WHERE path = $1";
constexpr const char* kAddCatalog =
    "INSERT INTO catalogs (id, path, exported, archives, members) VALUES ($1, $2, now(), $3, $4)";
constexpr const char* kMemberColumns =
    "(catalog_id, slice, seq, archive_no, name, name_bytes, size, compressed_size, crc32, "
    "method, method_name, dos_date, dos_time, modified, flags, encrypted, data_descriptor, utf8, "
    "comment)";
constexpr const char* kCopyArchives =
    "COPY archives (catalog_id, archive_no, path, path_bytes, comment) FROM STDIN";

// Table names are made of numbers only.
std::string CatalogTable(const std::string& id) { return "members_" + id; }
std::string SliceTable(const std::string& id, int slice) {
    return CatalogTable(id) + "_" + std::to_string(slice);
}

// COPY hands the server a piece once it holds this much.
constexpr size_t kCopyChunk = 1 << 18;

// One line of COPY's text form: tab-separated, \N for NULL, backslash
// escapes for the backslash and the three characters that would end a
// field or line.
class CopyLine {
  public:
    explicit CopyLine(std::string& out) : out_(out) {}
    void Text(std::string_view text) {
        Separate();
        const size_t start = out_.size();
        AppendCleanText(out_, text);
        if (!ContainsAnyOf<'\\', '\t', '\n', '\r'>(std::string_view(out_).substr(start))) return;
        const std::string clean = out_.substr(start);
        out_.resize(start);
        for (const char c : clean) {
            switch (c) {
                case '\\':
                    out_.append("\\\\");
                    break;
                case '\t':
                    out_.append("\\t");
                    break;
                case '\n':
                    out_.append("\\n");
                    break;
                case '\r':
                    out_.append("\\r");
                    break;
                default:
                    out_.push_back(c);
            }
        }
    }
    void Bytes(std::string_view bytes) {
        Separate();
        out_.append("\\\\x");  // bytea's hex form, its backslash escaped for COPY
        AppendHex(out_, bytes);
    }
    template <typename T>
    void Number(T value) {
        Separate();
        char buf[24];
        out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    }
    void Bool(bool on) {
        Separate();
        out_.push_back(on ? 't' : 'f');
    }
    void Raw(std::string_view text) {
        Separate();
        out_.append(text);
    }
    void Null() { Raw("\\N"); }
    void Stamp(uint16_t dosDate, uint16_t dosTime) {
        Separate();
        if (!AppendIsoDateTime(out_, dosDate, dosTime)) out_.append("\\N");
    }
    void End() { out_.push_back('\n'); }

  private:
    void Separate() {
        if (started_) out_.push_back('\t');
        started_ = true;
    }
    std::string& out_;
    bool started_ = false;
};

struct Archive {
    std::string path, bytes, comment;
};

class PostgresSink final : public DatabaseSink {
  public:
    PostgresSink(const std::string& url, bool* trigramIndex, PgCatalogExtras extras)
        : url_(url), db_(url), trigram_(PreparePgSchema(db_)), extras_(std::move(extras)) {
        if (trigramIndex) *trigramIndex = trigram_;
    }

    ~PostgresSink() override {
        if (inCatalog()) Rollback();
    }

  private:
    struct Slice {
        std::unique_ptr<PgConnection> db;
        std::string buffer;
    };

    void Rollback() noexcept override {
        for (Slice& s : slices_)
            if (s.db) s.db->Rollback();
        db_.Rollback();
        if (staged_) {
            // Step 1 had committed: its tables are no one's.
            for (int k = 0; k < kSlices; ++k) {
                try {
                    db_.Exec(("DROP TABLE IF EXISTS " + SliceTable(id_, k)).c_str());
                } catch (...) {
                }
            }
            staged_ = false;
        }
    }

    void Begin(std::string_view catalogPath) override {
        path_ = CleanText(catalogPath);
        id_ = std::string(db_.Query(kNewId, {}).Value(0, 0));
        if (slices_.empty()) {
            slices_.resize(kSlices);
            for (Slice& s : slices_) {
                s.db = std::make_unique<PgConnection>(url_);
                s.buffer.reserve(kCopyChunk + 4096);
            }
        }
        for (int k = 0; k < kSlices; ++k) {
            PgConnection& db = *slices_[k].db;
            const std::string table = SliceTable(id_, k);
            db.Exec("BEGIN");
            db.Exec(("CREATE TABLE " + table + " (" + kPgMemberColumns +
                     ", CHECK (catalog_id = " + id_ + " AND slice = " + std::to_string(k) + "))")
                        .c_str());
            db.BeginCopy(("COPY " + table + " " + kMemberColumns + " FROM STDIN").c_str());
            slices_[k].buffer.clear();
        }
        archives_.clear();
        numbers_.Clear();
        seq_ = 0;
        current_ = 0;
        staged_ = false;
    }

    // Rows go to the slices a buffer at a time, in turn.
    void Insert(const MemberRow& row) override {
        const size_t archiveNo = ArchiveOf(row);
        Slice& slice = slices_[current_];
        CopyLine line(slice.buffer);
        line.Raw(id_);
        line.Number(current_);
        line.Number(++seq_);
        line.Number(archiveNo);
        line.Text(row.name);
        line.Bytes(row.nameBytes);
        line.Number(row.size);
        line.Number(row.compressedSize);
        line.Number(row.crc32);
        line.Number(row.method);
        line.Text(row.methodName);
        line.Number(row.dosDate);
        line.Number(row.dosTime);
        line.Stamp(row.dosDate, row.dosTime);
        line.Number(row.flags);
        line.Bool(row.encrypted());
        line.Bool(row.dataDescriptor());
        line.Bool(row.utf8());
        line.Text(row.comment);
        line.End();
        if (slice.buffer.size() >= kCopyChunk) {
            Send(slice);
            current_ = (current_ + 1) % kSlices;
        }
    }

    void End() override {
        for (Slice& s : slices_) {
            Send(s);
            s.db->EndCopy();
        }
        if (trigram_) {
            for (int k = 0; k < kSlices; ++k)
                slices_[k].db->Send(
                    ("CREATE INDEX ON " + SliceTable(id_, k) + " USING gin (name gin_trgm_ops)")
                        .c_str());
            for (Slice& s : slices_) s.db->Await("name index");
        }
        for (Slice& s : slices_) s.db->Exec("COMMIT");
        staged_ = true;

        db_.Exec("BEGIN");
        db_.Query(kLockPath, {path_});
        db_.Query(kRemoveCatalog, {path_});
        db_.Query(kAddCatalog,
                  {id_, path_, std::to_string(archives_.size()), std::to_string(seq_)});
        const std::string table = CatalogTable(id_);
        db_.Exec(("CREATE TABLE " + table + " PARTITION OF members FOR VALUES IN (" + id_ +
                  ") PARTITION BY LIST (slice)")
                     .c_str());
        for (int k = 0; k < kSlices; ++k)
            db_.Exec(("ALTER TABLE " + table + " ATTACH PARTITION " + SliceTable(id_, k) +
                      " FOR VALUES IN (" + std::to_string(k) + ")")
                         .c_str());
        CopyArchives();
        if (extras_) extras_(db_, id_);
        db_.Exec("COMMIT");
        staged_ = false;
    }

    void CopyArchives() {
        std::string buffer;
        db_.BeginCopy(kCopyArchives);
        for (size_t i = 0; i < archives_.size(); ++i) {
            const Archive& a = archives_[i];
            CopyLine line(buffer);
            line.Raw(id_);
            line.Number(i + 1);
            line.Text(a.path);
            if (a.bytes.empty())
                line.Null();
            else
                line.Bytes(a.bytes);
            line.Text(a.comment);
            line.End();
            if (buffer.size() >= kCopyChunk) {
                db_.CopyData(buffer);
                buffer.clear();
            }
        }
        if (!buffer.empty()) db_.CopyData(buffer);
        db_.EndCopy();
    }

    static void Send(Slice& s) {
        if (!s.buffer.empty()) s.db->CopyData(s.buffer);
        s.buffer.clear();
    }

    // The archives go in last, in step 2.
    size_t ArchiveOf(const MemberRow& row) {
        bool isNew = false;
        const size_t number = numbers_.Of(row, isNew);
        if (isNew) archives_.push_back({row.archivePath, row.archivePathBytes, row.archiveComment});
        return number;
    }

    std::string url_;
    PgConnection db_;
    bool trigram_;
    PgCatalogExtras extras_;
    std::vector<Slice> slices_;  // connected at the first catalog
    std::string path_, id_;
    bool staged_ = false;  // step 1 committed, step 2 not yet
    int64_t seq_ = 0;
    int current_ = 0;
    ArchiveNumbers numbers_;
    std::vector<Archive> archives_;
};

}  // namespace

std::unique_ptr<MemberSink> MakePostgresSink(const std::string& url, bool* trigramIndex) {
    return std::make_unique<PostgresSink>(url, trigramIndex, nullptr);
}

std::unique_ptr<MemberSink> MakePostgresSink(const std::string& url, PgCatalogExtras extras) {
    return std::make_unique<PostgresSink>(url, nullptr, std::move(extras));
}
