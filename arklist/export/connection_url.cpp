#include "arklist/export/connection_url.h"

namespace {

constexpr std::string_view kMask = "****";

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if ((s[i] | 0x20) != prefix[i]) return false;
    return true;
}

// A URL: postgresql://[user[:password]@]host[:port][,...][/db][?k=v&...].
// As libpq reads it, the user information ends at the first @ before any /.
std::string MaskUrl(std::string_view url, size_t schemeEnd) {
    std::string out(url.substr(0, schemeEnd));
    size_t i = schemeEnd;
    const size_t authorityEnd = url.find_first_of("/?", i);
    const size_t at = url.find('@', i);
    if (at != std::string_view::npos && at < authorityEnd) {
        const size_t colon = url.find(':', i);
        if (colon < at) {
            out.append(url.substr(i, colon + 1 - i));
            out.append(kMask);
        } else {
            out.append(url.substr(i, at - i));
        }
        i = at;
    }
    const size_t query = url.find('?', i);
    out.append(url.substr(i, query == std::string_view::npos ? std::string_view::npos : query - i));
    if (query == std::string_view::npos) return out;
    // Parameters of the query: k=v separated by &.
    i = query;
    while (i < url.size()) {
        out.push_back(url[i++]);  // ? or &
        const size_t end = std::min(url.find('&', i), url.size());
        const std::string_view param = url.substr(i, end - i);
        const size_t eq = param.find('=');
        if (eq != std::string_view::npos && param.substr(0, eq) == "password") {
            out.append("password=");
            out.append(kMask);
        } else {
            out.append(param);
        }
        i = end;
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// key = value pairs; a value is a word or a '...' text, in which a backslash
// takes the next character as it is.
std::string MaskKeywords(std::string_view s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) out.push_back(s[i++]);
        const size_t keyStart = i;
        while (i < s.size() && s[i] != '=' && !IsSpace(s[i])) ++i;
        const std::string_view key = s.substr(keyStart, i - keyStart);
        out.append(key);
        while (i < s.size() && IsSpace(s[i])) out.push_back(s[i++]);
        if (i >= s.size() || s[i] != '=') continue;
        out.push_back(s[i++]);
        while (i < s.size() && IsSpace(s[i])) out.push_back(s[i++]);
        const size_t valueStart = i;
        if (i < s.size() && s[i] == '\'') {
            ++i;
            while (i < s.size() && s[i] != '\'') i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
            if (i < s.size()) ++i;
        } else {
            while (i < s.size() && !IsSpace(s[i])) i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
        }
        if (key == "password")
            out.append(kMask);
        else
            out.append(s.substr(valueStart, i - valueStart));
    }
    return out;
}

}  // namespace

std::string MaskPassword(std::string_view conninfo) {
    for (const std::string_view scheme : {"postgresql://", "postgres://"})
        if (StartsWithNoCase(conninfo, scheme)) return MaskUrl(conninfo, scheme.size());
    return MaskKeywords(conninfo);
}
