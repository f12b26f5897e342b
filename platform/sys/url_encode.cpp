/*
 * Converts the text to Windows-1255 and escapes it byte by byte, so a space becomes "%20", not
 * "+".
 */
#include "platform/sys/url_encode.h"

#include "platform/sys/cp1255.h"

namespace kvt {

std::string PercentEncodeQueryValue(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : Utf8ToCp1255(utf8)) {
        // Unsigned, because a negative char shifted right would index before kHex.
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // High nibble first: alef, byte 0xE0, becomes "%E0".
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

}  // namespace kvt
