#include "arklist/export/pg_export.h"

#include <charconv>
#include <vector>

#include "arklist/export/archive_numbers.h"
#include "arklist/export/database_sink.h"
#include "arklist/export/dos_stamp.h"
#include "arklist/export/pg_connection.h"
#include "arklist/export/pg_schema.h"
#include "arklist/export/text_encoding.h"

namespace {

constexpr const char* kUpsertCatalog =
    "INSERT INTO catalogs (path, exported) VALUES ($1, now()) "
    "ON CONFLICT (path) DO UPDATE SET exported = excluded.exported RETURNING id";
constexpr const char* kDeleteMembers = "DELETE FROM members WHERE catalog_id = $1";
constexpr const char* kDeleteArchives = "DELETE FROM archives WHERE catalog_id = $1";
constexpr const char* kCopyMembers =
    "COPY members (catalog_id, seq, archive_no, name, name_bytes, size, compressed_size, crc32, "
    "method, method_name, dos_date, dos_time, modified, flags, encrypted, data_descriptor, utf8, "
    "comment) FROM STDIN";
constexpr const char* kCopyArchives =
    "COPY archives (catalog_id, archive_no, path, path_bytes, comment) FROM STDIN";
constexpr const char* kCountCatalog =
    "UPDATE catalogs SET archives = $2, members = $3 WHERE id = $1";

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
    PostgresSink(const std::string& url, bool* trigramIndex)
        : db_(url), trigram_(PreparePgSchema(db_)) {
        if (trigramIndex) *trigramIndex = trigram_;
        buffer_.reserve(kCopyChunk + 4096);
    }

    ~PostgresSink() override {
        if (inCatalog()) db_.Rollback();
    }

  private:
    void Rollback() noexcept override { db_.Rollback(); }

    void Begin(std::string_view catalogPath) override {
        db_.Exec("BEGIN");
        // The catalog's row stays locked to the end of the transaction: a
        // second export of the same catalog waits for this one.
        const PgResult r = db_.Query(kUpsertCatalog, {CleanText(catalogPath)});
        catalogId_ = std::string(r.Value(0, 0));
        db_.Query(kDeleteMembers, {catalogId_});
        db_.Query(kDeleteArchives, {catalogId_});
        archives_.clear();
        numbers_.Clear();
        seq_ = 0;
        db_.BeginCopy(kCopyMembers);
    }

    void Insert(const MemberRow& row) override {
        const size_t archiveNo = ArchiveOf(row);
        CopyLine line(buffer_);
        line.Raw(catalogId_);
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
        if (buffer_.size() >= kCopyChunk) Send();
    }

    void End() override {
        Send();
        db_.EndCopy();
        db_.BeginCopy(kCopyArchives);
        for (size_t i = 0; i < archives_.size(); ++i) {
            const Archive& a = archives_[i];
            CopyLine line(buffer_);
            line.Raw(catalogId_);
            line.Number(i + 1);
            line.Text(a.path);
            if (a.bytes.empty())
                line.Null();
            else
                line.Bytes(a.bytes);
            line.Text(a.comment);
            line.End();
            if (buffer_.size() >= kCopyChunk) Send();
        }
        Send();
        db_.EndCopy();
        db_.Query(kCountCatalog,
                  {catalogId_, std::to_string(archives_.size()), std::to_string(seq_)});
        db_.Exec("COMMIT");
    }

    void Send() {
        if (!buffer_.empty()) db_.CopyData(buffer_);
        buffer_.clear();
    }

    // The archives go in after the members, when COPY of those is done.
    size_t ArchiveOf(const MemberRow& row) {
        bool isNew = false;
        const size_t number = numbers_.Of(row, isNew);
        if (isNew) archives_.push_back({row.archivePath, row.archivePathBytes, row.archiveComment});
        return number;
    }

    PgConnection db_;
    bool trigram_;
    std::string catalogId_;
    int64_t seq_ = 0;
    ArchiveNumbers numbers_;
    std::vector<Archive> archives_;
    std::string buffer_;
};

}  // namespace

std::unique_ptr<MemberSink> MakePostgresSink(const std::string& url, bool* trigramIndex) {
    return std::make_unique<PostgresSink>(url, trigramIndex);
}
