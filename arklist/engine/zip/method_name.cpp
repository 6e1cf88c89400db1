/*
 * Builds the text for a member's method; with an AES field it names the strength, then the method
 * underneath, found by a second call without the field.
 */
#include "arklist/engine/zip/zip_reader.h"

std::string MethodName(uint16_t method, const std::optional<AesField>& aes) {
    if (method == METHOD_AES && aes) {
        static constexpr const char* kStrengths[] = {"AES-128", "AES-192", "AES-256"};
        // Strength 3 over method 8 gives "AES-256, Deflated"; strength 0 or 4 gives plain "AES"
        // and never indexes the array.
        const bool known = aes->strength >= 1 && aes->strength <= 3;
        return std::string(known ? kStrengths[aes->strength - 1] : "AES") + ", " +
               MethodName(aes->method);
    }
    static constexpr const char* kNames[] = {"Stored",    "Shrunk",    "Reduced/1",
                                             "Reduced/2", "Reduced/3", "Reduced/4",
                                             "Imploded",  "Tokenized", "Deflated"};
    if (method <= 8) return kNames[method];
    return "Unknown type: " + std::to_string(method);
}
