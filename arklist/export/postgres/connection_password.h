// A connection text as a field shows it: its passwords as ****, kept aside
// to be put back into the text that connects, so that a password typed or
// pasted into the field is not left in sight.
#pragma once

#include <string>
#include <string_view>

// The passwords taken out of a connection text: the server's and the SSL
// key's.
struct ConnectionSecrets {
    std::string password;
    std::string sslpassword;
};

// `text` with the passwords that libpq reads in it shown as ****
// (ConnectionText::Shown), and those passwords put into `kept`. A text that
// holds none, whose passwords are **** already, or that libpq cannot read
// comes back as it is, and `kept` keeps what it held.
std::string MaskedConnection(std::string_view text, ConnectionSecrets& kept);

// `text` with each **** that stands where MaskedConnection puts one (after
// the user name of a URL, as a URL's password or sslpassword parameter, as
// the value of a key=value list's password or sslpassword) replaced by the
// kept password, where one is kept.
std::string UnmaskedConnection(std::string_view text, const ConnectionSecrets& kept);
