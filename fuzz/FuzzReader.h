#pragma once
// Reads a fuzzer's bytes as the values a target needs; past the end every read gives zeros, so
// any input, however short, is a whole case.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzzing {

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    std::uint64_t bits64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = (v << 8) | byte();
        return v;
    }
    std::int64_t i64() {
        const std::uint64_t v = bits64();
        std::int64_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    double real() {
        const std::uint64_t v = bits64();
        double d = 0.0;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    /// Up to `maxLen - 1` bytes as text (its length is the next byte modulo `maxLen`).
    std::string text(std::size_t maxLen) {
        std::size_t len = byte() % maxLen;
        std::string s;
        while (len-- && n)
            s += static_cast<char>(byte());
        return s;
    }
};

} // namespace fuzzing
