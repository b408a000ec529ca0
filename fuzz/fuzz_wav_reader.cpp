// The WAV reader: any bytes give a clip whose samples fit what it says of itself, or nullptr with
// a reason; never a read outside the bytes.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    auto clip = engine::AudioClip::fromWav("fuzz", data, size, &why);
    if (!clip) {
        if (why.empty())
            std::abort(); // a refusal says why
        return 0;
    }
    if (clip->channels <= 0 || clip->frequency <= 0 || clip->sampleCount < 0 ||
        !std::isfinite(clip->length) || clip->length < 0.0f ||
        clip->samples.size() !=
            static_cast<std::size_t>(clip->sampleCount) * static_cast<std::size_t>(clip->channels))
        std::abort();
    return 0;
}
