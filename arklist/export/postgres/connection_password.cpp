#include "arklist/export/postgres/connection_password.h"

#include <cctype>
#include <cstring>

#include "arklist/export/postgres/connection_url.h"

namespace {

constexpr std::string_view kMask = "****";

// A value of a key=value list, quoted whatever it holds.
std::string Quoted(std::string_view value) {
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// The kept secret of `keyword` (password, sslpassword); nullptr for another
// keyword or a secret not kept.
const std::string* SecretOf(std::string_view keyword, const ConnectionSecrets& kept) {
    const std::string* secret = keyword == "password"      ? &kept.password
                                : keyword == "sslpassword" ? &kept.sslpassword
                                                           : nullptr;
    return secret != nullptr && !secret->empty() ? secret : nullptr;
}

std::string UnmaskedUrl(std::string_view text, size_t scheme, const ConnectionSecrets& kept) {
    std::string out(text.substr(0, scheme));
    std::string_view rest = text.substr(scheme);
    // The user information ends at the last @ before the path or query.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        const size_t colon = user.find(':');
        if (colon != std::string_view::npos && user.substr(colon + 1) == kMask &&
            !kept.password.empty()) {
            out.append(user.substr(0, colon + 1)).append(PercentEncoded(kept.password));
            rest.remove_prefix(at);
        }
    }
    const size_t query = rest.find('?');
    out.append(rest.substr(0, query));
    if (query == std::string_view::npos) return out;
    rest.remove_prefix(query);
    // Each parameter, with the ? or & before it.
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('&', 1), rest.size());
        const std::string_view parameter = rest.substr(1, end - 1);
        const size_t equals = parameter.find('=');
        const std::string* secret = equals == std::string_view::npos
                                        ? nullptr
                                        : SecretOf(parameter.substr(0, equals), kept);
        out += rest[0];
        if (secret != nullptr && parameter.substr(equals + 1) == kMask) {
            out.append(parameter.substr(0, equals + 1)).append(PercentEncoded(*secret));
        } else {
            out.append(parameter);
        }
        rest.remove_prefix(end);
    }
    return out;
}

std::string UnmaskedKeywords(std::string_view text, const ConnectionSecrets& kept) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const bool wordStart = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]));
        bool replaced = false;
        for (const std::string_view keyword : {"password", "sslpassword"}) {
            const std::string* secret = SecretOf(keyword, kept);
            if (!wordStart || secret == nullptr) continue;
            const std::string masked = std::string(keyword) + "=" + std::string(kMask);
            const size_t after = i + masked.size();
            if (text.substr(i, masked.size()) != masked ||
                (after < text.size() && !std::isspace(static_cast<unsigned char>(text[after]))))
                continue;
            out.append(keyword).append("=").append(Quoted(*secret));
            i = after;
            replaced = true;
            break;
        }
        if (replaced) continue;
        // A quoted value is passed whole: a password=**** inside it is data.
        if (text[i] == '\'') {
            const size_t start = i++;
            while (i < text.size() && text[i] != '\'') i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

std::string MaskedConnection(std::string_view text, ConnectionSecrets& kept) {
    const ConnectionText connection(text);
    if (!connection.Usable()) return std::string(text);
    ConnectionSecrets found;
    for (size_t i = 0; connection.Keywords()[i] != nullptr; ++i) {
        const std::string_view keyword = connection.Keywords()[i];
        const std::string_view value = connection.Values()[i];
        if (value == kMask) continue;
        if (keyword == "password") found.password = value;
        if (keyword == "sslpassword") found.sslpassword = value;
    }
    if (found.password.empty() && found.sslpassword.empty()) return std::string(text);
    if (!found.password.empty()) kept.password = std::move(found.password);
    if (!found.sslpassword.empty()) kept.sslpassword = std::move(found.sslpassword);
    return connection.Shown();
}

std::string UnmaskedConnection(std::string_view text, const ConnectionSecrets& kept) {
    const size_t scheme = SchemeLength(text);
    return scheme > 0 ? UnmaskedUrl(text, scheme, kept) : UnmaskedKeywords(text, kept);
}
