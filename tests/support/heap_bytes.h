#pragma once
// The bytes the process holds from the heap (small blocks and mapped large ones), so
// that a test can tell that a reader never held what it read whole: sampled while the
// reader runs, it stays near the value before. (Under a sanitizer that keeps its own
// heap the figure stays 0 and such checks pass without saying anything.)
#include <malloc.h>

#include <cstddef>

namespace kvt::test {

inline std::size_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace kvt::test
