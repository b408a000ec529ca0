#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound: name, where it came from, length, and (when loaded from a WAV file) its samples as
/// signed 16-bit PCM, interleaved by channel. Shared by pointer between sources.
class AudioClip {
public:
    /// The clip at a resource path ("Sound/shoot", a WAV file under an asset root), cached per
    /// path. A missing or unreadable file gives nullptr with one warning per path.
    [[nodiscard]] static std::shared_ptr<AudioClip> load(std::string_view path);
    /// A clip made in code (tests, generated sounds) of a given length, without samples.
    static std::shared_ptr<AudioClip> create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 1);
    /// A clip from WAV file bytes (PCM 8/16/24/32-bit or 32-bit float); nullptr when they are not
    /// a WAV file we can read, with the reason in `error`.
    static std::shared_ptr<AudioClip> fromWav(std::string name, const std::uint8_t *data, std::size_t size,
                                              std::string *error = nullptr);
    /// Forgets cached clips and warned-about paths.
    static void clearCache();

    /// Reads and converts the samples of a clip that `load` made: it reads only the file's header
    /// (lengths and format), since a headless run plays nothing and the desktop output opens the
    /// file itself. Does nothing for a clip that has its samples or was made in code; false when
    /// the file can no longer be read as it was (then `samples` stays empty).
    bool loadSamples();

    /// Last part of the path ("shoot").
    std::string name;
    /// Resource path as asked for ("Sound/shoot"); empty for clips made in code.
    std::string path;
    /// Resolved file path (the desktop output opens this); empty for clips made in code.
    std::string fullPath;
    /// Seconds of one pass at pitch 1.
    float length = 0.0f;
    int frequency = 44100;
    int channels = 1;
    /// Samples per channel.
    std::int64_t sampleCount = 0;
    /// Interleaved samples (empty for clips made in code, and for loaded ones until
    /// `loadSamples`).
    std::vector<std::int16_t> samples;

private:
    // Where a loaded clip's samples lie in its file, and how they are encoded.
    std::size_t pcmOffset_ = 0;
    std::size_t pcmBytes_ = 0;
    int bits_ = 0;
    bool float_ = false;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
