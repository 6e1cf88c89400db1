// Texts in tab-separated lines: the lines of arklist-cli find and dups
// --content, and of the scan report.
#pragma once

#include <string>
#include <string_view>

// Appends `text` with the characters that would split a field or a line,
// and the backslash that marks them, written \t, \n, \r and \\.
void AppendTsvText(std::string& out, std::string_view text);
