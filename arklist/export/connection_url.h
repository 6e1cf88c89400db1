// PostgreSQL connection texts as they may be shown: a URL or key=value
// list may carry a password, which never appears in a message.
#pragma once

#include <string>
#include <string_view>

// `conninfo` with every password replaced by "****": the one of a URL's
// user information (postgresql://user:secret@host/db), a password=...
// parameter of a URL's query, and a password=... entry of a key=value list
// (quoted or not). Everything else is kept, so the text still says which
// database was meant.
std::string MaskPassword(std::string_view conninfo);
