/*
 * Copies the text byte by byte and escapes four ASCII characters; UTF-8 sequences pass unchanged,
 * since their bytes are all 0x80 or above.
 */
#include "arklist/engine/shown/tsv_text.h"

void AppendTsvText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out.push_back(c);
        }
    }
}
