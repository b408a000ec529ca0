/*
 * Plays engine voices through SDL_mixer channels, with two maps that pair each voice with the
 * channel it was last given. Whole clips are loaded once per path and kept until destruction,
 * while a start part-way gets a small chunk of its own that borrows the cached samples. A channel
 * that ends by itself is not reported back, so stale pairs stay until the voice is stopped or
 * play() is handed that channel again.
 */
#include "engine/render/SdlAudioOutput.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace engine {
namespace {

constexpr int kChannels = 48;

class SdlAudioOutput : public AudioOutput {
public:
    ~SdlAudioOutput() override {
        // Channels are halted before the chunks go, because the mixer reads their samples while
        // they play.
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        for (auto& [v, chunk] : partial_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    void play(VoiceId id, const AudioClipPtr& clip, float volume, float /*pitch*/, bool loop,
              float startSeconds) override {
        // Frees the voice's former channel and partial chunk first, so a restart never leaves two
        // sounds under one id.
        stop(id);
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk)
            return;
        Mix_Chunk* toPlay = chunk;
        if (startSeconds > 0.005f && clip->length > 0.0f) {
            // start part-way: a chunk that shares the samples from that point on
            const Uint32 frameBytes = static_cast<Uint32>(bytesPerFrame_);
            // Offsets are counted in whole frames to keep left and right samples aligned. With
            // 400000 bytes at 4 per frame, a 2 s clip started at 0.5 s skips 25000 frames, or
            // 100000 bytes.
            const Uint32 wholeFrames = chunk->alen / frameBytes;
            const auto offset = static_cast<Uint32>(std::clamp(startSeconds / clip->length, 0.0f, 1.0f) *
                                                    static_cast<float>(wholeFrames)) *
                                frameBytes;
            if (offset >= chunk->alen)
                return;
            // The new chunk owns no samples; they belong to the cached chunk, which must outlive
            // it.
            toPlay = Mix_QuickLoad_RAW(chunk->abuf + offset, chunk->alen - offset);
            if (!toPlay)
                return;
            partial_[id] = toPlay;
        }
        const int ch = Mix_PlayChannel(-1, toPlay, loop && toPlay == chunk ? -1 : 0);
        if (ch < 0) {
            dropPartial(id);
            return; // every channel busy: this sound is skipped
        }
        // The mixer reused a channel whose sound had ended, so the former voice is forgotten. It
        // cannot be id itself, which stop() has already removed.
        if (auto old = channelVoice_.find(ch); old != channelVoice_.end()) {
            voiceChannel_.erase(old->second);
            dropPartial(old->second);
        }
        channelVoice_[ch] = id;
        voiceChannel_[id] = ch;
        Mix_Volume(ch, toMix(volume));
    }

    void stop(VoiceId id) override {
        // The check matters because the mixer takes channel -1 as all channels.
        if (int ch = channelOf(id); ch >= 0) {
            Mix_HaltChannel(ch);
            channelVoice_.erase(ch);
        }
        voiceChannel_.erase(id);
        dropPartial(id);
    }

    void setPaused(VoiceId id, bool paused) override {
        if (int ch = channelOf(id); ch >= 0) {
            if (paused)
                Mix_Pause(ch);
            else
                Mix_Resume(ch);
        }
    }
    void setVolume(VoiceId id, float volume) override {
        if (int ch = channelOf(id); ch >= 0)
            Mix_Volume(ch, toMix(volume));
    }
    void setPitch(VoiceId, float) override {}
    void setAllPaused(bool paused) override {
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

    // Size of one sample across all output channels; 4 fits 16-bit stereo, and the factory
    // replaces it with the opened device's real figure.
    int bytesPerFrame_ = 4;

private:
    static int toMix(float v) {
        // MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 1.7 is held at 128.
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    int channelOf(VoiceId id) const {
        auto it = voiceChannel_.find(id);
        if (it == voiceChannel_.end())
            return -1;
        auto back = channelVoice_.find(it->second);
        // Both maps must agree, otherwise the channel now belongs to another voice.
        return back != channelVoice_.end() && back->second == id ? it->second : -1;
    }

    void dropPartial(VoiceId id) {
        if (auto it = partial_.find(id); it != partial_.end()) {
            // Halts any channel still holding the chunk before it is freed.
            for (int ch = 0; ch < kChannels; ++ch)
                if (Mix_GetChunk(ch) == it->second)
                    Mix_HaltChannel(ch);
            Mix_FreeChunk(it->second);
            partial_.erase(it);
        }
    }

    Mix_Chunk* chunkFor(const AudioClipPtr& clip) {
        if (!clip || clip->fullPath.empty())
            return nullptr;
        auto it = chunks_.find(clip->fullPath);
        if (it != chunks_.end())
            return it->second;
        Mix_Chunk* c = Mix_LoadWAV(clip->fullPath.c_str());
        if (!c)
            Log::warning("Sound: cannot play " + clip->fullPath + ": " + Mix_GetError());
        // A failed load is stored as null too, so a bad file is tried and logged only once.
        chunks_.emplace(clip->fullPath, c);
        return c;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<VoiceId, Mix_Chunk*> partial_;
    std::map<int, VoiceId> channelVoice_;
    std::map<VoiceId, int> voiceChannel_;
};

} // namespace

namespace {
// At half scale, two voices at full volume add up to exactly full scale.
constexpr float kMasterGain = 0.5f;
} // namespace

std::unique_ptr<AudioOutput> makeSdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::info(std::string("Sound: no audio system (") + SDL_GetError() + "); playing silent");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::info(std::string("Sound: no sound device (") + Mix_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // Headroom: the mixer adds its channels and clips the sum, and a goal stacks the crowd bed,
    // the goal signal, the crowd's roar and the net; every voice plays at this share of full scale.
    Mix_MasterVolume(static_cast<int>(kMasterGain * MIX_MAX_VOLUME));
    auto out = std::make_unique<SdlAudioOutput>();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels))
        out->bytesPerFrame_ = std::max(1, channels) * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    return out;
}

} // namespace engine
