// PostgreSQL connection texts (a URL or a key=value list) as libpq reads
// them and as messages may show them: a password never appears in a
// message, whatever shape the text has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The connect_timeout, in seconds, of a connection whose text sets none: a
// server that never answers ends the wait with a message.
inline constexpr int kDefaultConnectTimeout = 10;

// The length of the URL scheme (postgresql://, postgres://) `text` starts
// with, in any case; 0 for a key=value list.
size_t SchemeLength(std::string_view text);

// `s` percent-encoded for a part of a URL: every byte but the unreserved
// letters, digits and - . _ ~ as %XX.
std::string PercentEncoded(std::string_view s);

class ConnectionText {
  public:
    explicit ConnectionText(std::string_view text);
    // The pointers of Keywords() and Values() point into the object.
    ConnectionText(const ConnectionText&) = delete;
    ConnectionText& operator=(const ConnectionText&) = delete;

    // False when libpq cannot read the text (PQconninfoParse), and for a URL
    // whose user name or password holds a /, ?, @ or : that is not
    // percent-encoded where libpq would read it as another part (a piece of
    // the password would then go out as a host, a port or a database name),
    // and for one without @ whose port is no number ("user:password" with
    // the @host left out).
    // Problem() then says why in general words; nothing of the text is in it.
    bool Usable() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

    // The text for messages. A usable text: what libpq read from it, as a URL
    // or a key=value list like the text, its password as ****. Any other: a
    // URL up to its scheme and host (where the host is plain to see), a
    // key=value list not at all.
    const std::string& Shown() const { return shown_; }

    // For PQconnectdbParams (expand_dbname 0), each ending in nullptr: every
    // value the text sets, and connect_timeout kDefaultConnectTimeout where
    // neither the text nor PGCONNECT_TIMEOUT sets one and no service is named
    // (by the text or PGSERVICE). Empty (but for the nullptr) when the text
    // is not usable.
    const char* const* Keywords() const { return keywordPointers_.data(); }
    const char* const* Values() const { return valuePointers_.data(); }

    // `message` (libpq's or a server's) with each password the text may hold
    // (the SSL key's too), as written and as libpq decodes it, replaced by
    // ****.
    std::string Redacted(std::string_view message) const;

  private:
    std::vector<std::string> keywords_, values_;
    std::vector<const char*> keywordPointers_, valuePointers_;
    std::vector<std::string> secrets_;  // longest first
    std::string shown_, problem_;
};
