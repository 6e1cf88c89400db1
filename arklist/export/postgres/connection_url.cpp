#include "arklist/export/postgres/connection_url.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kMask = "****";

using Options = std::vector<std::pair<std::string, std::string>>;  // keyword, value

}  // namespace

size_t SchemeLength(std::string_view text) {
    for (const std::string_view scheme : {"postgresql://", "postgres://"}) {
        if (text.size() < scheme.size()) continue;
        bool same = true;
        for (size_t i = 0; i < scheme.size() && same; ++i) same = (text[i] | 0x20) == scheme[i];
        if (same) return scheme.size();
    }
    return 0;
}

namespace {

// Every value the text sets, in libpq's order; nullopt when libpq cannot
// read it. libpq's own message is dropped: it quotes the text it could not
// read, password and all.
std::optional<Options> Parsed(const std::string& text) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(text.c_str(), &error), &PQconninfoFree);
    PQfreemem(error);
    if (!options) return std::nullopt;
    Options set;
    for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o)
        if (o->val != nullptr) set.emplace_back(o->keyword, o->val);
    return set;
}

// The keywords whose values libpq itself keeps out of sight (dispchar "*"):
// the password and the SSL key's password.
bool Secret(std::string_view keyword) { return keyword == "password" || keyword == "sslpassword"; }

std::string ValueOf(const Options& options, std::string_view keyword) {
    for (const auto& [k, v] : options)
        if (k == keyword) return v;
    return {};
}

// In an authority without @, what follows the : of a host where a port
// number belongs but none is: "user:password" with the @host left out,
// which libpq reads as a host and a port. Empty where every port is a number.
std::string_view HostlessSecret(std::string_view authority) {
    for (size_t start = 0; start <= authority.size();) {
        const size_t comma = std::min(authority.find(',', start), authority.size());
        std::string_view entry = authority.substr(start, comma - start);
        if (!entry.empty() && entry.front() == '[') {
            const size_t close = entry.find(']');
            entry = close == std::string_view::npos ? std::string_view() : entry.substr(close + 1);
        }
        const size_t colon = entry.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view port = entry.substr(colon + 1);
            if (!port.empty() &&
                !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return port;
        }
        start = comma + 1;
    }
    return {};
}

// libpq takes the user information of a URL to end at the first @ before
// any /. A second @ there, or a : before the / and an @ after it, is a user
// name or password that holds a character it should have had encoded: libpq
// would read a piece of it as the host, the port or the database.
bool Unclear(std::string_view rest) {
    const std::string_view authority = rest.substr(0, rest.find('/'));
    const auto ats = std::count(authority.begin(), authority.end(), '@');
    if (ats > 1) return true;
    if (ats == 0 && !HostlessSecret(authority).empty()) return true;
    if (ats == 1 || authority.find(':') == std::string_view::npos ||
        authority.size() == rest.size())
        return false;
    const std::string_view path = rest.substr(authority.size());
    return path.substr(0, path.find('?')).find('@') != std::string_view::npos;
}

// The host of a URL that cannot be used, where it is plain to see: after the
// last @, before the path or query; empty when an @ after the query's start
// leaves it in doubt (a password parameter may hold an @).
std::string_view PlainHost(std::string_view rest) {
    const size_t query = rest.find('?');
    if (query != std::string_view::npos && rest.find('@', query) != std::string_view::npos)
        return {};
    const size_t at = rest.rfind('@');
    const size_t start = at == std::string_view::npos ? 0 : at + 1;
    const size_t end = rest.find_first_of("/?", start);
    return rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
    return -1;
}

// Percent-decoding that passes over what is not a valid escape.
std::string Decoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(s[i + 1]) << 4 | HexDigit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

std::string PercentEncoded(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
    }
    return out;
}

namespace {

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(s.substr(start, comma - start));
    parts.push_back(s.substr(start));
    return parts;
}

// What libpq read, as a URL: user, password as ****, hosts and ports, the
// database, and the other values as parameters (so is a socket folder).
std::string ShownUrl(std::string_view scheme, const Options& options) {
    std::string out(scheme);
    const std::string user = ValueOf(options, "user"), host = ValueOf(options, "host"),
                      port = ValueOf(options, "port");
    const bool hasPassword = std::any_of(options.begin(), options.end(),
                                         [](const auto& o) { return o.first == "password"; });
    if (!user.empty() || hasPassword) {
        out += PercentEncoded(user);
        if (hasPassword) out.append(":").append(kMask);
        out += '@';
    }
    const bool hostInAuthority = !host.empty() && host.find('/') == std::string::npos;
    if (hostInAuthority) {
        const std::vector<std::string> hosts = Split(host), ports = Split(port);
        for (size_t i = 0; i < hosts.size(); ++i) {
            if (i > 0) out += ',';
            out += hosts[i].find(':') != std::string::npos ? "[" + hosts[i] + "]"
                                                           : PercentEncoded(hosts[i]);
            if (i < ports.size() && !ports[i].empty()) out += ":" + PercentEncoded(ports[i]);
        }
    }
    out += '/' + PercentEncoded(ValueOf(options, "dbname"));
    char separator = '?';
    for (const auto& [k, v] : options) {
        if (k == "user" || k == "password" || k == "dbname") continue;
        if (hostInAuthority && (k == "host" || k == "port")) continue;
        out.append(1, separator)
            .append(k)
            .append("=")
            .append(Secret(k) ? kMask : PercentEncoded(v));
        separator = '&';
    }
    return out;
}

// What libpq read, as a key=value list, the passwords as ****.
std::string ShownKeywords(const Options& options) {
    std::string out;
    for (const auto& [k, v] : options) {
        if (!out.empty()) out += ' ';
        out += k + "=";
        if (Secret(k)) {
            out += kMask;
        } else if (v.empty() || v.find_first_of(" \t\n\r\f\v'\\") != std::string::npos) {
            out += '\'';
            for (const char c : v) {
                if (c == '\'' || c == '\\') out += '\\';
                out += c;
            }
            out += '\'';
        } else {
            out += v;
        }
    }
    return out;
}

// The values of `key`=... in `text`: a URL's parameters end at &, a
// key=value list's values at a blank or, quoted, at the closing quote.
void AddValuesOf(std::string_view text, std::string_view key, bool url,
                 std::vector<std::string>& out) {
    for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        size_t i = at + key.size();
        while (!url && i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (!url && i < text.size() && text[i] == ' ') ++i;
        std::string value;
        if (url) {
            const size_t end = text.find('&', i);
            value =
                text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        } else {
            // As libpq reads it, and as written, backslashes and all.
            const bool quoted = i < text.size() && text[i] == '\'';
            const size_t start = quoted ? ++i : i;
            for (; i < text.size() && text[i] != (quoted ? '\'' : ' '); ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i];
            }
            out.emplace_back(text.substr(start, i - start));
        }
        out.push_back(value);
    }
}

// Everything in `text` that may be a password, whether or not libpq can
// read the text: the pieces of a URL between its first : and each @, what
// stands where a port belongs in a URL without @, and every password=...
// value; as written and decoded.
std::vector<std::string> PossibleSecrets(std::string_view text, size_t scheme) {
    std::vector<std::string> found;
    if (scheme > 0) {
        const std::string_view rest = text.substr(scheme);
        const size_t colon = rest.find(':');
        for (size_t at = rest.find('@'); at != std::string_view::npos; at = rest.find('@', at + 1))
            if (colon < at) found.emplace_back(rest.substr(colon + 1, at - colon - 1));
        const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
        if (authority.find('@') == std::string_view::npos)
            found.emplace_back(HostlessSecret(authority));
        AddValuesOf(rest, "password", true, found);
        const size_t written = found.size();
        for (size_t i = 0; i < written; ++i) found.push_back(Decoded(found[i]));
    } else {
        AddValuesOf(text, "password", false, found);
    }
    return found;
}

}  // namespace

ConnectionText::ConnectionText(std::string_view text) {
    const std::string given(text);
    const size_t scheme = SchemeLength(text);
    secrets_ = PossibleSecrets(text, scheme);
    std::optional<Options> options = Parsed(given);
    if (options) {
        for (const auto& [k, v] : *options)
            if (Secret(k)) secrets_.push_back(v);
    }
    std::erase_if(secrets_, [](const std::string& s) { return s.empty(); });
    std::sort(secrets_.begin(), secrets_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

    if (!options) {
        problem_ = "the connection text cannot be read (look at its quotes and %-escapes)";
    } else if (scheme > 0 && Unclear(text.substr(scheme))) {
        problem_ =
            "the URL is unclear (write a /, ?, @ or : in a user name or password as %2F, %3F, "
            "%40 or %3A)";
    }
    if (!problem_.empty()) {
        shown_ = scheme > 0 ? std::string(text.substr(0, scheme)) +
                                  std::string(PlainHost(text.substr(scheme)))
                            : "given as key=value text";
        // Nothing read from the text may slip through the host either.
        shown_ = Redacted(shown_);
        keywordPointers_.push_back(nullptr);
        valuePointers_.push_back(nullptr);
        return;
    }
    shown_ = scheme > 0 ? ShownUrl(text.substr(0, scheme), *options) : ShownKeywords(*options);
    // A service's section in pg_service.conf may set its own timeout, which
    // libpq reads only where the connection itself sets none.
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (ValueOf(*options, "connect_timeout").empty() && ValueOf(*options, "service").empty() &&
        unset("PGCONNECT_TIMEOUT") && unset("PGSERVICE"))
        options->emplace_back("connect_timeout", std::to_string(kDefaultConnectTimeout));
    for (auto& [k, v] : *options) {
        keywords_.push_back(std::move(k));
        values_.push_back(std::move(v));
    }
    for (size_t i = 0; i < keywords_.size(); ++i) {
        keywordPointers_.push_back(keywords_[i].c_str());
        valuePointers_.push_back(values_[i].c_str());
    }
    keywordPointers_.push_back(nullptr);
    valuePointers_.push_back(nullptr);
}

std::string ConnectionText::Redacted(std::string_view message) const {
    std::string out(message);
    for (const std::string& secret : secrets_) {
        for (size_t at = out.find(secret); at != std::string::npos;
             at = out.find(secret, at + kMask.size()))
            out.replace(at, secret.size(), kMask);
    }
    return out;
}
