/*
 * Reads WAV files into clips of signed 16-bit samples. One chunk scanner serves both sources
 * through a `read` callback: bytes in memory, which are decoded at once, and files, for which only
 * the layout is kept until loadSamples goes back for the samples. The scanner accepts a layout
 * only when encoding and block alignment agree, and the sizes computed afterwards rely on that.
 * File clips are shared through a process-wide cache keyed by the path as asked for, so samples
 * loaded through one pointer are there for every holder of that clip. A second process-wide set
 * limits load warnings to one per path.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace engine {
namespace {

// A function-local static is built on first use, so it doesn't depend on the initialisation order
// of other files. `std::less<>` lets `find` take a string_view without building a string.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> &clipCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
std::set<std::string, std::less<>> &warnedClips() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

// Shifting bytes together, lowest first, works for any host byte order and any alignment: 44 AC 00
// 00 (hex) gives 44100. Each byte is widened to unsigned before the shift, so the top one can't
// land in the sign bit of an int.
std::uint32_t le32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::string lastPart(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Returns false so that callers can report and leave in one statement; `error` may be null.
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
        // A NaN would pass through the clamp and have no valid integer value, so non-finite
        // samples become silence.
        if (!std::isfinite(f))
            f = 0.0f;
        // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 2.0
        // is clamped to 32767 first.
        return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    switch (bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 128 gives 0, 0 gives -32768 and 255
    // gives 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<std::int16_t>(le16(p));
    // Wider samples keep their two most significant bytes, which come last in little-endian order;
    // the lower bytes are dropped without rounding.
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
    // `sampleCount` is per channel, whatever `ch` is: 1.5 s at 44100 Hz gives 66150. It uses the
    // clamped length and frequency, so it is never negative.
    c->sampleCount = static_cast<std::int64_t>(std::llround(static_cast<double>(c->length) * c->frequency));
    return c;
}

namespace {
// What the chunks of a WAV file say: its format and where its samples are.
struct WavLayout {
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    bool hasData = false;
    std::size_t dataAt = 0, dataSize = 0;
};

// Walks the chunks of a WAV file of `size` bytes; `read(at, n, out)` gives n bytes from `at`
// (fewer at the end). Only chunk headers and the format chunk are read.
template <typename Read> bool scanWav(std::size_t size, Read read, WavLayout &w, std::string *error) {
    std::uint8_t head[12];
    // The size test comes first, so a short or empty input fails before its header is compared.
    if (size < 12 || read(0, 12, head) < 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");
    std::size_t at = 12;
    while (at + 8 <= size) {
        // Room for the 8-byte chunk header plus the 40 bytes of format data read at most, so
        // format fields start at `chunk + 8`.
        std::uint8_t chunk[48];
        if (read(at, 8, chunk) < 8)
            break;
        const std::size_t len = le32(chunk + 4);
        // Can't wrap below zero, because the loop condition guarantees that 8 bytes remain.
        const std::size_t avail = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16)
                return fail(error, "format chunk too short");
            const std::size_t want = std::min<std::size_t>({len, avail, 40});
            if (read(at + 8, want, chunk + 8) < want)
                return fail(error, "format chunk too short");
            w.format = le16(chunk + 8);
            w.channels = le16(chunk + 10);
            w.rate = le32(chunk + 12);
            w.blockAlign = le16(chunk + 20);
            w.bits = le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format code in the first two bytes of its GUID.
            if (w.format == 0xFFFE && len >= 40 && avail >= 40)
                w.format = le16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            w.hasData = true;
            w.dataAt = at + 8;
            // Writers that stream sometimes leave the size open or too large: take what is there.
            w.dataSize = std::min(len, avail);
        }
        // A chunk that claims more than remains must be the last one. Stopping here also keeps the
        // step below from overflowing, since `len` then fits within the file.
        if (len > avail)
            break;
        // Chunks are padded to an even size and the pad byte isn't counted in `len`: a length of 5
        // moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1u);
    }
    // The checks wait until the walk is over, so the format and data chunks may come in either
    // order. They also rule out the zero rate that callers would divide by.
    if (w.channels <= 0 || w.rate == 0)
        return fail(error, "missing or empty format chunk");
    const bool isFloat = w.format == 3;
    if (!((w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)) ||
          (isFloat && w.bits == 32)))
        return fail(error, "unsupported sample encoding (PCM 8/16/24/32-bit or 32-bit float only)");
    // Stereo 16-bit must give 2 * 2 = 4. With channels and bits already known to be positive, this
    // also makes `blockAlign` a nonzero divisor for the callers.
    if (w.blockAlign != w.channels * (w.bits / 8))
        return fail(error, "inconsistent block alignment");
    if (!w.hasData)
        return fail(error, "no data chunk");
    return true;
}

// `total` counts samples over all channels, so 10 stereo frames need 20. `pcm` must hold `total *
// bits / 8` bytes; nothing is checked here.
void decode(const std::uint8_t *pcm, std::size_t total, int bits, bool isFloat,
            std::vector<std::int16_t> &out) {
    out.resize(total);
    const std::size_t bytesPer = static_cast<std::size_t>(bits / 8);
    for (std::size_t i = 0; i < total; ++i)
        out[i] = toInt16(pcm + i * bytesPer, bits, isFloat);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string n, const std::uint8_t *data, std::size_t size,
                                              std::string *error) {
    // Null data is treated as an empty input, which the scanner rejects with an error.
    if (!data)
        size = 0;
    WavLayout w;
    auto read = [&](std::size_t at, std::size_t len, std::uint8_t *out) {
        // Clips the request to what remains and gives 0 at or past the end, which the scanner sees
        // as a short read.
        const std::size_t got = at < size ? std::min(len, size - at) : 0;
        if (got)
            std::memcpy(out, data + at, got);
        return got;
    };
    if (!scanWav(size, read, w, error))
        return nullptr;
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(n);
    c->channels = w.channels;
    c->frequency = static_cast<int>(std::min<std::uint32_t>(w.rate, 0x7fffffffu));
    // Integer division drops a partial last frame: 10 bytes at 4 per frame give 2 frames, and
    // `pcmBytes_` becomes 8. The decode below therefore stays within the data.
    c->sampleCount = static_cast<std::int64_t>(w.dataSize / static_cast<std::size_t>(w.blockAlign));
    c->length = static_cast<float>(static_cast<double>(c->sampleCount) / static_cast<double>(w.rate));
    c->bits_ = w.bits;
    c->float_ = w.format == 3;
    c->pcmOffset_ = w.dataAt;
    c->pcmBytes_ = static_cast<std::size_t>(c->sampleCount) * static_cast<std::size_t>(w.blockAlign);
    decode(data + w.dataAt, static_cast<std::size_t>(c->sampleCount) * static_cast<std::size_t>(w.channels),
           w.bits, c->float_, c->samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view path) {
    auto &cache = clipCache();
    // A hit returns the shared clip without touching the disk. Failures aren't cached, so a
    // missing file is looked for again on each call.
    if (auto it = cache.find(path); it != cache.end())
        return it->second;
    auto warnOnce = [&](const std::string &msg) {
        // `emplace` reports true only for a path not yet in the set, which is what limits the
        // warning to the first failure.
        if (warnedClips().emplace(std::string(path)).second)
            Log::warning(msg);
    };
    auto full = Resources::resolve(path);
    if (!full) {
        warnOnce(str("Audio clip '", path, "' not found under the asset folders; it stays silent"));
        return nullptr;
    }
    // The header only: the samples are read when asked for (loadSamples).
    std::ifstream in(*full, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so the position is its size. A failed open or `tellg` counts
    // as 0 and ends in the scanner's error.
    const std::streamoff end = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    const std::size_t size = end > 0 ? static_cast<std::size_t>(end) : 0;
    auto read = [&](std::size_t at, std::size_t len, std::uint8_t *out) -> std::size_t {
        // A short read leaves the stream in a failed state, which would make later seeks and reads
        // fail, so it is cleared first.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char *>(out), static_cast<std::streamsize>(len));
        return static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount()));
    };
    WavLayout w;
    std::string why;
    if (!scanWav(size, read, w, &why)) {
        warnOnce(str("Audio clip '", path, "' (", *full, ") cannot be read: ", why, "; it stays silent"));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = lastPart(path);
    clip->channels = w.channels;
    clip->frequency = static_cast<int>(std::min<std::uint32_t>(w.rate, 0x7fffffffu));
    clip->sampleCount = static_cast<std::int64_t>(w.dataSize / static_cast<std::size_t>(w.blockAlign));
    clip->length = static_cast<float>(static_cast<double>(clip->sampleCount) / static_cast<double>(w.rate));
    clip->bits_ = w.bits;
    clip->float_ = w.format == 3;
    clip->pcmOffset_ = w.dataAt;
    clip->pcmBytes_ = static_cast<std::size_t>(clip->sampleCount) * static_cast<std::size_t>(w.blockAlign);
    clip->path = std::string(path);
    clip->fullPath = *full;
    cache.emplace(std::string(path), clip);
    return clip;
}

// Relies on the offsets, format and counts that `load` stored, so `sampleCount` and `channels`
// must not be changed before this call.
bool AudioClip::loadSamples() {
    // Clips without a file or with an empty data chunk have nothing to read, so that counts as
    // success even though `samples` stays empty.
    if (!samples.empty() || fullPath.empty() || pcmBytes_ == 0)
        return true;
    std::ifstream in(fullPath, std::ios::binary);
    std::vector<std::uint8_t> pcm(pcmBytes_);
    in.seekg(static_cast<std::streamoff>(pcmOffset_));
    in.read(reinterpret_cast<char *>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
    // Checked before decoding, so a file that has since become shorter leaves `samples` empty
    // instead of partly filled.
    if (!in || static_cast<std::size_t>(in.gcount()) != pcm.size()) {
        Log::warning(
            str("Audio clip '", path, "' (", fullPath, "): the file changed or cannot be read; no samples"));
        return false;
    }
    decode(pcm.data(), static_cast<std::size_t>(sampleCount) * static_cast<std::size_t>(channels), bits_,
           float_, samples);
    return true;
}

// Clips still held elsewhere stay alive through their own pointers, but the next `load` of the
// same path makes a separate clip. Paths that failed before can warn again.
void AudioClip::clearCache() {
    clipCache().clear();
    warnedClips().clear();
}

} // namespace engine
