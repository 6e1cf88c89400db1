/*
 * Turns a ZIP compression method number into its display text: 8 gives "Deflated", 12 gives
 * "Unknown type: 12".
 */
#include "arklist/engine/zip_reader.h"

std::string MethodName(uint16_t method) {
    static constexpr const char* kNames[] = {"Stored",    "Shrunk",    "Reduced/1",
                                             "Reduced/2", "Reduced/3", "Reduced/4",
                                             "Imploded",  "Tokenized", "Deflated"};
    if (method <= 8) return kNames[method];
    return "Unknown type: " + std::to_string(method);
}
