/*
 * Turns WAV bytes into 16-bit clips and keeps those loaded by path in a cache. A load first looks
 * in the cache, then resolves the path, reads the bytes, decodes them and stores the result under
 * the path as it was asked for. Decoding walks the chunks first and converts samples only after
 * the format has been checked, so the order of the format and data chunks does not matter.
 * Failures are not cached: a later load tries again, but the warning for that path is logged once
 * until the cache is cleared.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace engine {
namespace {

// The transparent comparator std::less<> lets find() take a string_view without building a string
// for each lookup.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> &clipCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
std::set<std::string, std::less<>> &warnedClips() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

// Assembles the value byte by byte, so it depends on neither the host's byte order nor the
// pointer's alignment. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
std::uint32_t le32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::string lastPart(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool fail(std::string *error, const char *why) {
    if (error)
        *error = why;
    return false;
}

// One sample of any supported encoding, as signed 16-bit.
std::int16_t toInt16(const std::uint8_t *p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        // NaN and infinities become silence, because clamp would let NaN through to lround.
        if (!std::isfinite(f))
            f = 0.0f;
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 0 gives -32768 and 255
    // gives 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(le16(p));
    // Wider integers keep their top two bytes; the lower bytes are dropped without rounding.
    case 24: return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default: return static_cast<std::int16_t>(p[2] | (p[3] << 8));
    }
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::create(std::string n, float lengthSeconds, int freq, int ch) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(n);
    c->length = std::max(0.0f, lengthSeconds);
    c->frequency = std::max(1, freq);
    c->channels = std::max(1, ch);
    // Computed in double to keep long clips accurate: 0.5 s at 44100 Hz gives 22050 samples per
    // channel. The samples vector itself stays empty.
    c->sampleCount = static_cast<std::int64_t>(std::llround(static_cast<double>(c->length) * c->frequency));
    return c;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string n, const std::uint8_t *data, std::size_t size,
                                              std::string *error) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        fail(error, "not a RIFF/WAVE file");
        return nullptr;
    }
    int format = 0, ch = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const std::uint8_t *pcm = nullptr;
    std::size_t pcmSize = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint8_t *chunk = data + at;
        const std::size_t len = le32(chunk + 4);
        // Bytes left after the 8-byte chunk header. The loop condition guarantees that this
        // subtraction cannot wrap.
        const std::size_t avail = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) {
                fail(error, "format chunk too short");
                return nullptr;
            }
            format = le16(chunk + 8);
            ch = le16(chunk + 10);
            rate = le32(chunk + 12);
            blockAlign = le16(chunk + 20);
            bits = le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format code in the first two bytes of its GUID.
            if (format == 0xFFFE && len >= 40 && avail >= 40)
                format = le16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            // Writers that stream sometimes leave the size open or too large: take what is there.
            pcmSize = std::min(len, avail);
        }
        // A chunk that claims more than is left must be the last one. Stopping here also keeps the
        // next offset from running far past the buffer.
        if (len > avail)
            break;
        // RIFF pads odd-sized chunks to an even length, so a chunk of 5 bytes advances by 8 + 5 +
        // 1 = 14.
        at += 8 + len + (len & 1u);
    }
    if (ch <= 0 || rate == 0) {
        fail(error, "missing or empty format chunk");
        return nullptr;
    }
    const bool isFloat = format == 3;
    if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
          (isFloat && bits == 32))) {
        fail(error, "unsupported sample encoding (PCM 8/16/24/32-bit or 32-bit float only)");
        return nullptr;
    }
    // Stereo 16-bit must give 2 * 2 = 4. With the channel and bit checks above, this also ensures
    // that the division by blockAlign below is never by zero.
    if (blockAlign != ch * (bits / 8)) {
        fail(error, "inconsistent block alignment");
        return nullptr;
    }
    if (!pcm) {
        fail(error, "no data chunk");
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(n);
    c->channels = ch;
    c->frequency = static_cast<int>(std::min<std::uint32_t>(rate, 0x7fffffffu));
    // Whole frames only: 10 bytes of stereo 16-bit audio give 2 frames and the last 2 bytes are
    // ignored. The conversion loop therefore stays within the data chunk.
    c->sampleCount = static_cast<std::int64_t>(pcmSize / static_cast<std::size_t>(blockAlign));
    c->length = static_cast<float>(static_cast<double>(c->sampleCount) / static_cast<double>(rate));
    const std::size_t total = static_cast<std::size_t>(c->sampleCount) * static_cast<std::size_t>(ch);
    c->samples.resize(total);
    const std::size_t bytesPer = static_cast<std::size_t>(bits / 8);
    for (std::size_t i = 0; i < total; ++i)
        c->samples[i] = toInt16(pcm + i * bytesPer, bits, isFloat);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view path) {
    auto &cache = clipCache();
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    auto warnOnce = [&](const std::string &msg) {
        // emplace reports true only when the path was not yet in the set, so repeated failures
        // stay quiet.
        if (warnedClips().emplace(std::string(path)).second)
            Log::warning(msg);
    };
    auto full = Resources::resolve(path);
    if (!full) {
        warnOnce(str("Audio clip '", path, "' not found under the asset folders; it stays silent"));
        return nullptr;
    }
    const auto bytes = Resources::loadBytes(path);
    std::string why;
    auto clip = fromWav(lastPart(path), bytes.data(), bytes.size(), &why);
    if (!clip) {
        warnOnce(str("Audio clip '", path, "' (", *full, ") cannot be read: ", why, "; it stays silent"));
        return nullptr;
    }
    clip->path = std::string(path);
    clip->fullPath = *full;
    cache.emplace(std::string(path), clip);
    return clip;
}

// Sources that hold a clip keep it alive through their shared pointer; the next load of its path
// decodes a new object.
void AudioClip::clearCache() {
    clipCache().clear();
    warnedClips().clear();
}

} // namespace engine
