// OpenAL Soft as the build takes it (tools/patches/): a context's voices are made for the sources
// it asks for, and more are made when more sources play at once.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/openal/OpenAlAudio.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOICES_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOICES_TEST_ASAN 1
#endif
#endif
#ifdef VOICES_TEST_ASAN
// The sanitizer runtime's tally of the heap (malloc's own is not kept under it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using engine::OpenAlAudio;

namespace {

// Bytes the heap holds for the program now, every thread's.
size_t heapInUse() {
#ifdef VOICES_TEST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

}  // namespace

// A voice with no effect sends is about 30 KB (its mixing buffers); 256 of them, what the library
// made whatever was asked, are 7.5 MB. The backend's whole heap stays within 40 KB a source it
// asks for, with 1 MB beside, and the measure sees at least 10 KB of each.
TEST(OpenAlVoices, AnOpenedBackendHoldsVoicesForItsOwnSourcesOnly) {
  for (int voices : {1, OpenAlAudio::kVoices, 64}) {
    SCOPED_TRACE(voices);
    const size_t before = heapInUse();
    auto audio = OpenAlAudio::openLoopback(voices);
    ASSERT_NE(audio, nullptr);
    const size_t held = heapInUse() - before;
    const size_t sources = size_t(voices) + 1;  // and the music's
    EXPECT_LT(held, sources * 40 * 1024 + 1024 * 1024)
        << "the context made more voices than " << sources << " sources need";
    EXPECT_GT(held, sources * 10 * 1024) << "the heap's measure misses the voices";
  }
}

// A context that asked for two sources plays eight at once: the library adds voices as they are
// needed, and every one of the eight is heard.
TEST(OpenAlVoices, MoreSourcesPlayAtOnceThanTheContextAskedFor) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  ASSERT_TRUE(alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"));
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ASSERT_TRUE(open && render);
  ALCdevice* dev = open(nullptr);
  ASSERT_NE(dev, nullptr);
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          44100,
                          ALC_HRTF_SOFT,
                          ALC_FALSE,
                          ALC_OUTPUT_LIMITER_SOFT,
                          ALC_FALSE,
                          ALC_MAX_AUXILIARY_SENDS,
                          0,
                          ALC_MONO_SOURCES,
                          2,
                          ALC_STEREO_SOURCES,
                          0,
                          0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  ASSERT_NE(ctx, nullptr);
  ALCcontext* previous = alcGetCurrentContext();
  ASSERT_TRUE(alcMakeContextCurrent(ctx));
  alDistanceModel(AL_NONE);

  // One second of a constant level, looped.
  const std::vector<ALshort> level(44100, 2048);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, level.data(), ALsizei(level.size() * sizeof(ALshort)),
               44100);
  constexpr int Count = 8;
  ALuint sources[Count] = {};
  alGenSources(Count, sources);
  for (ALuint s : sources) {
    alSourcei(s, AL_BUFFER, ALint(buffer));
    alSourcei(s, AL_LOOPING, AL_TRUE);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  ASSERT_EQ(alGetError(), AL_NO_ERROR);

  // The left channel's level once the sources have faded in.
  std::vector<float> out(2 * 4096);
  auto heard = [&] {
    render(dev, out.data(), 4096);
    render(dev, out.data(), 4096);
    return std::fabs(out[2 * 4000]);
  };
  alSourcePlay(sources[0]);
  const float one = heard();
  ASSERT_GT(one, 0.01f);
  alSourcePlayv(Count - 1, sources + 1);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  for (int i = 0; i < Count; ++i) {
    ALint state = 0;
    alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING) << "source " << i;
  }
  EXPECT_NEAR(heard(), Count * one, Count * one * 0.01f);

  alSourceStopv(Count, sources);
  alDeleteSources(Count, sources);
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(previous);
  alcDestroyContext(ctx);
  alcCloseDevice(dev);
}
