#pragma once
// glibc's converter as the reference of the 8-bit code pages.
#include <iconv.h>

#include <string>

namespace kvt::test {

// The UTF-8 form of one byte of the code page; defined false when glibc has none.
inline std::string IconvDecode(const char* codePage, unsigned char byte, bool& defined) {
    iconv_t cd = iconv_open("UTF-8", codePage);
    char in[1] = {static_cast<char>(byte)};
    char out[16] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    // Flush: CP1255 holds back a base letter that a combining mark might follow.
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    iconv_close(cd);
    defined = rc != static_cast<size_t>(-1);
    return std::string(out, sizeof out - outLeft);
}

}  // namespace kvt::test
