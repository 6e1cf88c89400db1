// Connection texts that hold a password, well-formed, malformed and
// key=value, each with the secrets that must never appear in any output.
// Every one names a server that is not there (127.0.0.1, port 1), so that
// a connection fails at once.
#pragma once

#include <string>
#include <vector>

namespace export_test {

struct SecretConnection {
    const char* what;
    std::string text;
    std::vector<std::string> secrets;
    bool usable;  // libpq reads it as meant
};

inline const std::vector<SecretConnection>& SecretConnections() {
    static const std::vector<SecretConnection> cases = {
        {"URL", "postgresql://alice:S3cretPw@127.0.0.1:1/cat", {"S3cretPw"}, true},
        {"URL, encoded /",
         "postgresql://alice:S3cr%2FetPw@127.0.0.1:1/cat",
         {"S3cr%2FetPw", "S3cr/etPw", "etPw"},
         true},
        {"URL, ? in the password",
         "postgresql://alice:Qu3st?ionPw@127.0.0.1:1/cat",
         {"Qu3st?ionPw", "ionPw"},
         true},
        {"URL, parameter",
         "postgresql://127.0.0.1:1/cat?user=alice&password=Param3terPw",
         {"Param3terPw"},
         true},
        {"URL, encoded parameter",
         "postgres://alice@127.0.0.1:1/cat?password=Amp%26ersandPw",
         {"Amp%26ersandPw", "Amp&ersandPw", "ersandPw"},
         true},
        {"URL, bad escape", "postgresql://u:LEAKa%zz@/db?host=127.0.0.1&port=1", {"LEAKa"}, false},
        {"URL, open bracket", "postgresql://u:Br4cketPw@[::1:bad/db", {"Br4cketPw"}, false},
        {"URL, plain / in the password",
         "postgresql://u:Sl4sh/edPw@127.0.0.1:1/db",
         {"Sl4sh", "edPw"},
         false},
        {"URL, @ in the user name",
         "postgresql://us@er:AtUs3rPw@127.0.0.1:1/db",
         {"AtUs3rPw"},
         false},
        {"URL, @ in the password", "postgresql://u:Tw0@tPw@127.0.0.1:1/db", {"Tw0", "tPw"}, false},
        {"URL, %00", "postgresql://u:NulPwd%00x@127.0.0.1:1/db", {"NulPwd"}, false},
        {"URL, parameter with a bad escape",
         "postgresql://127.0.0.1:1/db?password=QueryPw%zz",
         {"QueryPw"},
         false},
        {"URL, password of the SSL key",
         "postgresql://alice:S3cretPw@127.0.0.1:1/cat?sslpassword=SslKeyPw&sslmode=prefer",
         {"S3cretPw", "SslKeyPw"},
         true},
        {"URL, password without a host", "postgresql://alice:N0HostPw", {"N0HostPw"}, false},
        {"URL, password without a host, and a database",
         "postgresql://alice:N0Host:Pw/cat",
         {"N0Host:Pw"},
         false},
        {"key=value",
         "host=127.0.0.1 port=1 user=alice password=KwPla1nPw dbname=cat",
         {"KwPla1nPw"},
         true},
        {"key=value, quoted",
         "host=127.0.0.1 port=1 password = 'Kw Qu0ted\\'Pw' dbname=cat",
         {"Kw Qu0ted'Pw", "Qu0ted"},
         true},
        {"key=value, password of the SSL key",
         "host=127.0.0.1 port=1 sslpassword=KwSslKeyPw",
         {"KwSslKeyPw"},
         true},
        {"key=value, unterminated",
         "host=127.0.0.1 port=1 password='KwUntermin4ted",
         {"KwUntermin4ted"},
         false},
        {"key=value, unknown key",
         "host=127.0.0.1 port=1 password=KwUnkn0wnPw bogus=1",
         {"KwUnkn0wnPw"},
         false},
    };
    return cases;
}

}  // namespace export_test
