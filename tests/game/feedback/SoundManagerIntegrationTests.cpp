/*
 * Plays the real game scene and checks what reaches the audio device. Most tests let the built-in
 * player finish the first level through PlayFirstLevel, then search the recorded calls for cues,
 * their order, pauses and time scales. One test reports fallen pins by hand to control their
 * number exactly, and the last one replaces the recorder with the mixer and measures the rendered
 * samples. The device is installed before the scene is built and removed after the scene is gone.
 */
#include "game/feedback/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioMixer.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiPointerSource.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/core/PlayerSettings.h"
#include "game/feedback/SoundBank.h"
#include "game/gameplay/Pin.h"
#include "tests/game/core/GameSceneRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Five minutes of play at 60 frames a second, 18000 frames. The bound turns a level that never
// ends into a failure instead of a hang.
constexpr int MaxFrames = 60 * 60 * 5;

// The first shipped level played by the built-in player at full skill through the screens' buttons, with the device
// in place from the start; afterFrame runs after every frame.
void PlayFirstLevel(AudioDevice& device, const std::function<void(PersistentStore&)>& prepare = {},
                    const std::function<void(GameSceneRig&)>& afterFrame = {})
{
    // Screen, input, log and audio are shared by the whole process, so they are set before the
    // scene exists; audio, log and input are put back once it has been torn down.
    Screen::Set(1080, 1920);
    UiInput::Reset();
    Log::SetQuiet(true);
    Audio::Use(&device);
    // Declared outside the rig's block, so it outlives the engine and the pointer source that work
    // with its address.
    AutoPlayer player(1.0f, 1, 7);
    {
        GameSceneRig rig(prepare);
        ASSERT_TRUE(rig.Content);
        UiPointerSource finger(rig.Engine, &player);
        rig.Engine.SetPointerSource(&finger);
        for (int frame = 0; frame < MaxFrames && !player.Finished(); ++frame)
        {
            rig.Engine.Frame(GameSceneRig::FrameSeconds);
            if (afterFrame)
            {
                afterFrame(rig);
            }
        }
        // The loop also ends when the frames run out, so this tells a finished level from a
        // timeout.
        EXPECT_TRUE(player.Finished());
        // Two more seconds for the coin count on the completed screen.
        for (int frame = 0; frame < 120; ++frame)
        {
            rig.Engine.Frame(GameSceneRig::FrameSeconds);
            if (afterFrame)
            {
                afterFrame(rig);
            }
        }
    }
    Audio::Use(nullptr);
    Log::SetQuiet(false);
    UiInput::Reset();
}

// Where each wanted cue first comes after the one before it; npos when it never does.
std::size_t InOrder(const std::vector<std::string>& played, const std::vector<std::string>& wanted)
{
    // Index just past the last match. A repeated cue therefore has to be met twice, and cues in
    // between are skipped: with a, b, a, c played and a, a wanted, the matches are at 0 and 2 and
    // the result is 3.
    std::size_t at = 0;
    for (const std::string& cue : wanted)
    {
        const auto found = std::find(played.begin() + static_cast<std::ptrdiff_t>(at), played.end(), cue);
        if (found == played.end())
        {
            // The failure is reported here, so a caller may ignore the result.
            ADD_FAILURE() << cue << " does not follow in order";
            return std::string::npos;
        }
        at = static_cast<std::size_t>(found - played.begin()) + 1;
    }
    return at;
}

// Puts a list of cues on one line for failure messages, with a space after each item.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
    {
        text += item + " ";
    }
    return text;
}

TEST(SoundManagerTest, APlayedLevelSoundsItsCuesInTheOrderOfPlay)
{
    RecordingAudio audio;
    PlayFirstLevel(audio);
    const std::vector<std::string> played = audio.Played();
    SCOPED_TRACE(Joined(played));
    // The Strike is known at the first touch of the group, before the knock of that touch; the confirmation and the
    // shot fall in the same frame, the flow controller hearing of the confirmation first.
    InOrder(played, {"music_menu", "click", "roll", "strike", "pin_crash", "pin_hit", "meter_tick", "click",
                     "final_shot", "meter_confirm", "coin", "coin"});
    EXPECT_EQ(std::find(played.begin(), played.end(), "fall"), played.end());
    EXPECT_GT(audio.SetVoiceCount(), 100) << "the rolling sound follows the ball every frame";

    // The list of played cues holds only starts; stops and time scales have to be looked up among
    // all the calls.
    const std::vector<std::string>& calls = audio.Calls();
    const auto musicStops = std::find(calls.begin(), calls.end(), "Stop(music_menu)");
    EXPECT_NE(musicStops, calls.end()) << "the music ends with the menu";
    EXPECT_LT(musicStops - calls.begin(), std::find(calls.begin(), calls.end(), "Play(roll, loop)") - calls.begin());
    // The slow motion of the Strike slows the sounds that follow the game's time, and lets go of them afterwards.
    const auto slow = std::find(calls.begin(), calls.end(), "SetTimeScale(0.4)");
    ASSERT_NE(slow, calls.end());
    // Searches from the slowdown onwards, so an earlier return to normal speed cannot count as the
    // release.
    EXPECT_NE(std::find(slow, calls.end(), "SetTimeScale(1)"), calls.end());
    EXPECT_TRUE(audio.LastSettings("pin_crash").FollowsTimeScale);
    EXPECT_FALSE(audio.LastSettings("strike").FollowsTimeScale) << "the sting keeps its tune";
    EXPECT_EQ(audio.LastSettings("music_menu").Bus, AudioBus::Music);
}

TEST(SoundManagerTest, ManyPinsFallingTogetherMakeOneCrashAndClattersNeverPileUp)
{
    Screen::Set(1080, 1920);
    RecordingAudio audio;
    Audio::Use(&audio);
    {
        GameSceneRig rig;
        ASSERT_TRUE(rig.Content);
        // Lets the scene run a few frames before the first knock-down is reported.
        rig.Frames(3);
        std::vector<Pin*> pins;
        for (GameObject* root : rig.Engine.ActiveScene().Roots())
        {
            root->GetComponentsInChildren(pins, true);
        }
        ASSERT_GE(pins.size(), 10u);
        // Knock-downs reported as the pins would, then a little more than the gathering window of game time.
        const auto knock = [&](int count)
        {
            audio.ClearCalls();
            for (int i = 0; i < count; ++i)
            {
                // Raises the pin's own event instead of throwing a ball, so the number of pins
                // falling together is exact. The pins do not really fall, and the same ones can be
                // reported again by the next call.
                pins[static_cast<std::size_t>(i)]->OnPinKnockedDown.Invoke(*pins[static_cast<std::size_t>(i)]);
            }
            // Six frames are 0.1 seconds. The crash or clatter is chosen only after the
            // knock-downs have been gathered, so the calls are read after this wait.
            rig.Frames(6);
            return audio.Calls();
        };
        using Calls = std::vector<std::string>;
        EXPECT_EQ(knock(10), Calls{"Play(pin_crash)"}) << "ten pins at once are one crash";
        // A second of game time separates the crash from the clatters. The knocks after it follow
        // each other at 0.1 seconds, so that the clatters overlap.
        rig.Frames(60);
        // Two pins make a clatter and ten a crash; the test does not fix where between them the
        // change lies.
        EXPECT_EQ(knock(2), Calls{"Play(pin_clatter)"});
        EXPECT_EQ(knock(1), Calls{"Play(pin_clatter)"});
        EXPECT_EQ(knock(1), Calls{"Play(pin_clatter)"});
        // The three knocks before this one each left a clatter playing, so the new one first has
        // to stop one of them. The order of the two calls is part of the check.
        EXPECT_EQ(knock(1), (Calls{"Stop(pin_clatter)", "Play(pin_clatter)"}))
            << "a fourth clatter cuts the oldest of the three playing";
    }
    Audio::Use(nullptr);
}

TEST(SoundManagerTest, PausingTheGameHoldsEverySoundUntilItGoesOn)
{
    RecordingAudio audio;
    int pausedAt = -1;
    int frames = 0;
    PlayFirstLevel(audio, {},
                   [&](GameSceneRig& rig)
                   {
                       // Counted before it is used, so pausedAt is at least 1 once set. It is
                       // never reset, which keeps the game from being paused a second time.
                       ++frames;
                       if (pausedAt < 0 && rig.Manager().GameState() == GameState::Game)
                       {
                           // A time scale of zero is the pause. The engine's frames go on
                           // regardless, and after 30 of them, half a second, the scale is put
                           // back.
                           Time::SetTimeScale(0.0f);
                           pausedAt = frames;
                       }
                       else if (pausedAt > 0 && frames == pausedAt + 30)
                       {
                           Time::SetTimeScale(1.0f);
                       }
                   });
    const std::vector<std::string>& calls = audio.Calls();
    const auto pause = std::find(calls.begin(), calls.end(), "SetPaused(true)");
    ASSERT_NE(pause, calls.end());
    const auto resume = std::find(pause, calls.end(), "SetPaused(false)");
    ASSERT_NE(resume, calls.end());
    // Looks only at the calls between pause and resume, and only at starts; stops and setting
    // changes are allowed there.
    EXPECT_TRUE(std::none_of(pause, resume, [](const std::string& call) { return call.starts_with("Play("); }))
        << "nothing starts while paused";
}

TEST(SoundManagerTest, SoundAndMusicSwitchedOffPlayNothingOfTheirKind)
{
    // columns: sound, music, whether effects play, whether the music plays
    const struct
    {
        bool Sound;
        bool Music;
        bool Effects;
        bool MenuMusic;
    } rows[] = {{false, true, false, true}, {true, false, true, false}, {false, false, false, false}};
    for (const auto& row : rows)
    {
        RecordingAudio audio;
        // The values are stored before the scene is built, so they hold from the first sound on
        // and the menu music must not start even briefly. Both switched on is the default, which
        // the cue order test plays.
        PlayFirstLevel(audio,
                       [&](PersistentStore& store)
                       {
                           store.SetInt(PlayerSettings::SOUNDKEY, row.Sound ? 1 : 0);
                           store.SetInt(PlayerSettings::MUSICKEY, row.Music ? 1 : 0);
                       });
        const std::vector<std::string> played = audio.Played();
        const bool music = std::find(played.begin(), played.end(), "music_menu") != played.end();
        // Every cue other than the menu music counts as an effect, so one stray click is enough to
        // fail a row with sound off.
        const bool effects =
            std::any_of(played.begin(), played.end(), [](const std::string& cue) { return cue != "music_menu"; });
        EXPECT_EQ(music, row.MenuMusic) << Joined(played);
        EXPECT_EQ(effects, row.Effects) << Joined(played);
    }
}

TEST(SoundManagerTest, AWholeLevelMixedOfflineNeverClips)
{
    // At 60 frames a second, 44100 samples a second come to 735 per channel for each frame, so the
    // stereo block holds 1470 values.
    AudioMixer mixer(44100);
    // One frame's worth of stereo output at 60 frames a second.
    std::vector<float> block(735 * 2);
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    std::size_t samples = 0;
    int limitedBlocks = 0;
    PlayFirstLevel(mixer, {},
                   [&](GameSceneRig&)
                   {
                       // Rendering one block after each game frame keeps sound and game in step,
                       // however fast the machine runs the test.
                       mixer.Render(block);
                       for (const float sample : block)
                       {
                           peak = std::max(peak, std::abs(sample));
                           // Summed in double, because a whole level adds up so many small squares
                           // that a float would lose them.
                           sumOfSquares += static_cast<double>(sample) * sample;
                       }
                       // Counts the values of both channels, so the mean covers both, and dividing
                       // by the block size gives back the number of frames.
                       samples += block.size();
                       // Slightly below 1, so that rounding in the gain does not count as
                       // limiting.
                       limitedBlocks += mixer.LimiterGain() < 0.999f ? 1 : 0;
                   });
    // The floor keeps silence from taking the logarithm of zero. The peak is an amplitude and uses
    // a factor of 20, the mean square below uses 10; their floors of 1e-9 and 1e-18 both come to
    // -180 dB.
    const float peakDb = 20.0f * std::log10(std::max(peak, 1e-9f));
    const double rmsDb = 10.0 * std::log10(std::max(sumOfSquares / static_cast<double>(samples), 1e-18));
    RecordProperty("peak_dbfs", std::to_string(peakDb));
    RecordProperty("rms_dbfs", std::to_string(rmsDb));
    std::printf("offline mix: peak %.2f dBFS, rms %.2f dBFS, limiter engaged in %d of %zu frames\n", peakDb, rmsDb,
                limitedBlocks, samples / block.size());
    EXPECT_LE(peak, 1.0f) << "peak " << peakDb << " dBFS";
    // A silent mix would pass the peak check, so the level also needs a mean loudness, here above
    // an RMS of 0.01.
    EXPECT_GT(rmsDb, -40.0) << "the level was heard";
}
} // namespace
