/*
 * Tests PlaySoundW on the emulated device against what Sound reports: the sound now playing and
 * the history of plays. Time is the kernel's own and moves when a test advances it, so starts and
 * stops are compared exactly, in nanoseconds. Some tests call from outside the device through
 * play(); those about blocking, the last error or the end of a process run a program on the device
 * instead.
 */
#include <gtest/gtest.h>

#include "ce/kernel.h"
#include "ce/sound.h"
#include "sound/sound.h"
#include "sound/wav_file.h"
#include "support/kernel_fixture.h"

using namespace std::chrono_literals;

namespace {

using kp::sound::Sound;
using kp::sound::SoundRecord;

// One millisecond in nanoseconds, the unit of the history's times.
constexpr std::int64_t kMs = 1'000'000;

// Stores three tones of 250, 400 and 1000 ms, whose lengths the expected times below are built
// from, and one file that is no wave at all.
class SoundTest : public ktest::KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    sound_ = std::make_unique<Sound>(kernel());
    store_.put(u"\\Windows\\Network Begin.wav", kp::sound::make_tone_wav(660, 250));
    store_.put(u"\\Windows\\Network End.wav", kp::sound::make_tone_wav(440, 400));
    store_.put(u"\\kvo\\bil.wav", kp::sound::make_tone_wav(880, 1000));
    store_.put(u"\\Windows\\Noise.wav", "not a wave file");
  }
  void TearDown() override {
    // Sound was built on the fixture's kernel, so it goes before the kernel is torn down.
    sound_.reset();
    KernelFixture::TearDown();
  }
  BOOL play(const char16_t* name, DWORD flags) {
    BOOL r = FALSE;
    outside([&] { r = PlaySoundW(name, nullptr, flags); });
    return r;
  }
  std::int64_t now() const { return kernel_->now_ns(); }

  std::unique_ptr<Sound> sound_;
};

TEST_F(SoundTest, ALoopPlaysUntilANullNameStopsIt) {
  ASSERT_TRUE(play(u"Network Begin.wav", SND_ASYNC | SND_LOOP));
  // Twenty times the length of the 250 ms tone, so the sound can still be playing only because it
  // loops.
  kernel().scheduler().advance(5s);
  auto now_playing = sound_->playing();
  ASSERT_TRUE(now_playing);
  EXPECT_EQ(now_playing->file, u"\\Windows\\Network Begin.wav");
  EXPECT_TRUE(now_playing->looping);
  // The length is that of one pass through the file, not of the time it has looped.
  EXPECT_EQ(now_playing->length_ns, 250 * kMs);

  EXPECT_TRUE(play(nullptr, 0));
  EXPECT_FALSE(sound_->playing());
  const auto h = sound_->history();
  // Twenty passes of a loop are one entry in the history.
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].start_ns, 0);
  EXPECT_EQ(h[0].stop_ns, 5000 * kMs);
}

// The loop starts at 0 s and is cut off at 2 s by the second sound. That one lasts 1 s and ends at
// 3 s, well before the third starts at 5 s, so its stop time must come from its length and not
// from the next play.
TEST_F(SoundTest, HistoryKeepsDeviceTimesAndANewSoundEndsTheOldOne) {
  ASSERT_TRUE(play(u"Network Begin", SND_ASYNC | SND_LOOP));
  kernel().scheduler().advance(2s);
  ASSERT_TRUE(play(u"\\kvo\\bil.wav", SND_ASYNC));
  kernel().scheduler().advance(3s);
  ASSERT_TRUE(play(u"Network End.wav", SND_ASYNC));
  kernel().scheduler().advance(100ms);

  const auto h = sound_->history();
  ASSERT_EQ(h.size(), 3u);
  struct Expected {
    const char16_t* file;
    bool looping;
    std::int64_t start, stop;
  };
  const Expected expected[] = {
      {u"\\Windows\\Network Begin.wav", true, 0, 2000 * kMs},
      {u"\\kvo\\bil.wav", false, 2000 * kMs, 3000 * kMs},  // ended by itself after one second
      {u"\\Windows\\Network End.wav", false, 5000 * kMs, -1},
  };
  for (std::size_t i = 0; i < h.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h[i].file, expected[i].file);
    EXPECT_EQ(h[i].looping, expected[i].looping);
    EXPECT_EQ(h[i].start_ns, expected[i].start);
    // A sound still playing has no stop time, which the table writes as -1.
    EXPECT_EQ(h[i].stop_ns.value_or(-1), expected[i].stop);
  }
  ASSERT_TRUE(sound_->playing());
  // The clock stood at 5.1 s; this brings it to 5.4 s, the start at 5 s plus the 400 ms of the
  // tone.
  kernel().scheduler().advance(300ms);
  EXPECT_FALSE(sound_->playing()) << "400 ms have passed";
  EXPECT_EQ(sound_->history().back().stop_ns, 5400 * kMs);
}

TEST_F(SoundTest, AMissingFilePlaysNothingReturnsFalseAndStillEndsTheLoop) {
  ASSERT_TRUE(play(u"Network Begin.wav", SND_ASYNC | SND_LOOP));
  kernel().scheduler().advance(1s);
  BOOL result = TRUE;
  DWORD error = 0;
  // The call and GetLastError run in one program because the last error belongs to the calling
  // thread.
  add_program(u"player", [&](const std::u16string&) {
    result = PlaySoundW(u"Network Interrupt.wav", nullptr, SND_ASYNC);
    error = GetLastError();
    return 0;
  });
  start(u"player");
  idle();
  EXPECT_FALSE(result);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(sound_->playing());
  // The failed play leaves no entry of its own; the one entry is the loop, ended at 1 s by the
  // failed call.
  ASSERT_EQ(sound_->history().size(), 1u);
  EXPECT_EQ(sound_->history()[0].stop_ns, 1000 * kMs);
}

// A name without a backslash gets \Windows in front, and .wav behind it when it has no extension.
// A name with a backslash counts as a path: it gets a leading backslash if that is missing, but no
// extension, as \Storage Card\kvo\bfc shows. An empty name stays empty.
TEST_F(SoundTest, NamesWithoutAFolderAreSoundsOfTheWindowsFolder) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"Alarm", u"\\Windows\\Alarm.wav"},
      {u"Alarm.wav", u"\\Windows\\Alarm.wav"},
      {u"Alarm.snd", u"\\Windows\\Alarm.snd"},
      {u"Network Begin", u"\\Windows\\Network Begin.wav"},
      {u"\\kvo\\bil.wav", u"\\kvo\\bil.wav"},
      {u"kvo\\bil.wav", u"\\kvo\\bil.wav"},
      {u"\\Storage Card\\kvo\\bfc", u"\\Storage Card\\kvo\\bfc"},
      {u"", u""},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(Sound::device_path_of(name), path) << kp::text::to_utf8(name);

  ASSERT_TRUE(play(u"network begin", SND_ASYNC | SND_FILENAME));
  EXPECT_EQ(sound_->playing()->file, u"\\Windows\\Network Begin.wav") << "the stored case";
  // bil.wav does exist, but in \kvo.
  EXPECT_FALSE(play(u"bil.wav", SND_ASYNC)) << "only \\Windows is searched";
}

// The clock starts at 0, so the tick count after each call is the sum of the lengths so far: 1000,
// then 1000 again because the unreadable file takes no time, then 1400. The unreadable file still
// returns TRUE and gets an entry in the history, without a length.
TEST_F(SoundTest, SynchronousPlayingBlocksForTheLengthOfTheWave) {
  std::vector<DWORD> ticks;
  std::vector<BOOL> results;
  add_program(u"sync", [&](const std::u16string&) {
    for (const char16_t* name : {u"\\kvo\\bil.wav", u"Noise", u"Network End"}) {
      results.push_back(PlaySoundW(name, nullptr, SND_SYNC));
      ticks.push_back(GetTickCount());
    }
    return 0;
  });
  start(u"sync");
  idle();
  // Longer than the 1.4 s the three calls need together, so the program has finished before the
  // results are compared.
  kernel().scheduler().advance(10s);
  EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE, TRUE}));
  // 1000 ms of tone, a file with no readable length at once, then 400 ms.
  EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 1000, 1400}));
  EXPECT_FALSE(sound_->history()[1].length_ns);
}

TEST_F(SoundTest, StoppingASynchronousSoundReleasesItsCaller) {
  DWORD returned_at = 0;
  add_program(u"sync", [&](const std::u16string&) {
    PlaySoundW(u"\\kvo\\bil.wav", nullptr, SND_SYNC);
    returned_at = GetTickCount();
    return 0;
  });
  start(u"sync");
  idle();
  kernel().scheduler().advance(300ms);
  // Still 0 at 300 ms: the program is blocked inside PlaySoundW, whose tone would last until 1000
  // ms.
  EXPECT_EQ(returned_at, 0u);
  play(nullptr, 0);
  // Lets the released program run on to record its time; the clock does not move, so it reads 300
  // and not 1000.
  idle();
  EXPECT_EQ(returned_at, 300u);
}

// The loop from the first line must outlive all the refused calls. That sets them apart from a
// missing file, which ends the sound that was playing.
TEST_F(SoundTest, FlagsThatCannotBeHonouredAreRefused) {
  ASSERT_TRUE(play(u"Network Begin", SND_ASYNC | SND_LOOP));
  EXPECT_FALSE(play(u"Network End", SND_ASYNC | SND_NOSTOP)) << "something plays";
  EXPECT_EQ(sound_->playing()->file, u"\\Windows\\Network Begin.wav");
  EXPECT_FALSE(play(u"Network End", SND_LOOP)) << "a synchronous loop would never return";
  EXPECT_FALSE(play(u"Network End", SND_ASYNC | SND_MEMORY));
  EXPECT_FALSE(play(u"Network End", SND_ASYNC | SND_RESOURCE));
  EXPECT_FALSE(play(u"SystemExclamation", SND_ASYNC | SND_ALIAS));
  // Refused calls are not entered in the history.
  EXPECT_EQ(sound_->history().size(), 1u);
  play(nullptr, 0);
  EXPECT_TRUE(play(u"Network End", SND_ASYNC | SND_NOSTOP)) << "nothing plays now";
}

TEST_F(SoundTest, ASoundEndsWithTheProgramThatPlaysIt) {
  add_program(u"looper", [&](const std::u16string&) {
    PlaySoundW(u"Network Begin", nullptr, SND_ASYNC | SND_LOOP);
    // Keeps the process alive for 2 s after the asynchronous call has returned; the loop has no
    // end of its own, so the stop at 2000 ms comes from the process ending.
    Sleep(2000);
    return 0;
  });
  start(u"looper");
  idle();
  ASSERT_TRUE(sound_->playing());
  EXPECT_NE(sound_->playing()->process_id, 0u);
  kernel().scheduler().advance(2s);
  EXPECT_FALSE(sound_->playing());
  EXPECT_EQ(sound_->history().back().stop_ns, 2000 * kMs);
}

// Plays start 1 ms apart, at 0, 1, 2 ms and so on, five more than the history holds. The five
// oldest drop out, so the first one kept started at 5 ms and the last at the limit plus 4 ms.
TEST_F(SoundTest, HistoryKeepsTheLatestPlays) {
  for (std::size_t i = 0; i < Sound::kHistoryLimit + 5; ++i) {
    play(u"Network End", SND_ASYNC);
    kernel().scheduler().advance(1ms);
  }
  const auto h = sound_->history();
  ASSERT_EQ(h.size(), Sound::kHistoryLimit);
  EXPECT_EQ(h.front().start_ns, 5 * kMs);
  EXPECT_EQ(h.back().start_ns, static_cast<std::int64_t>(Sound::kHistoryLimit + 4) * kMs);
}

}  // namespace
