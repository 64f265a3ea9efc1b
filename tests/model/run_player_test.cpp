// The player's states over a small fake run: each step writes its own number into the first
// value and compares it once, so the frame on screen names the step it is.

#include "run_log.h"
#include "run_player.h"
#include "step_by.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Kind = RunEvent::Kind;

// Steps 1 .. steps, each a comparison, a write and the step's end.
RunLog FakeRun(int steps) {
    RunLog log;
    log.Start(std::vector<std::int32_t>{0, 0});
    for (int step = 1; step <= steps; ++step) {
        log.Seen({Kind::Comparison, 0, 1, step - 1, 0});
        log.Seen({Kind::Write, 0, RunEvent::Held, step, step - 1});
        log.Seen({});
    }
    return log;
}

// An action, as the window's timer and keys do it: A the next frame at the pause, P pause or
// resume, < back, > forward (at the live frame, the next frame at once), S stop, C a close
// request; and what it leaves: the frame shown, the live frame, paused, a step back possible.
struct Action {
    char key;
    std::int64_t shown;
    std::int64_t live;
    bool paused;
    bool canStepBack;
};

struct Case {
    const char* name;
    int steps;
    std::vector<Action> actions;
    // Whether the run is over after the actions, and by a stop.
    bool running;
    bool stopped;
};

const Case Cases[] = {
    {"left alone, the run plays every step and ends after the last",
     3,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'A', 3, 3, false, false},
      {'A', 3, 3, false, false}},
     false,
     false},
    {"pause, back twice, forward once, resume at the live step",
     5,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'A', 3, 3, false, false},
      {'P', 3, 3, true, true},
      {'<', 2, 3, true, true},
      {'<', 1, 3, true, true},
      {'>', 2, 3, true, true},
      {'P', 3, 3, false, false}},
     true,
     false},
    {"back to the start and no further",
     4,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'P', 2, 2, true, true},
      {'<', 1, 2, true, true},
      {'<', 0, 2, true, false},
      {'<', 0, 2, true, false},
      {'P', 2, 2, false, false}},
     true,
     false},
    {"a stop on an earlier step ends the run there",
     6,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'P', 2, 2, true, true},
      {'<', 1, 2, true, true},
      {'S', 1, 1, false, true}},
     false,
     true},
    {"forward at the live step takes one new step, still paused",
     5,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'P', 2, 2, true, true},
      {'>', 3, 3, true, true},
      {'<', 2, 3, true, true},
      {'P', 3, 3, false, false}},
     true,
     false},
    {"forward while paused at the last step ends the run",
     2,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'P', 2, 2, true, true},
      {'>', 2, 2, true, true}},
     false,
     false},
    {"a close while paused resumes from the live step; keys are over",
     4,
     {{'A', 1, 1, false, false},
      {'A', 2, 2, false, false},
      {'P', 2, 2, true, true},
      {'<', 1, 2, true, true},
      {'C', 2, 2, false, false},
      {'P', 2, 2, false, false},
      {'A', 3, 3, false, false}},
     true,
     false},
};

// The frame on screen, named by the value its step wrote.
std::int32_t ShownValue(const RunLog& log, const RunPlayer& player) {
    RunCursor cursor(log);
    cursor.MoveTo(player.ShownEnd());
    return cursor.State()[0];
}

void Act(RunPlayer& player, char key) {
    switch (key) {
    case 'A':
        if (!player.Advance())
            player.End();
        break;
    case 'P':
        player.TogglePause();
        break;
    case '<':
        player.StepBack();
        break;
    case '>':
        if (!player.StepForward() && player.Paused() && !player.Advance())
            player.End();
        break;
    case 'S':
        if (player.Stop())
            player.End();
        break;
    case 'C':
        player.Close();
        break;
    }
}

TEST(RunPlayer, KeysAndFramesByStep) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const RunLog log = FakeRun(c.steps);
        const LogFrames frames(log);
        RunPlayer player;
        player.Start(frames, StepBy::Steps);
        EXPECT_EQ(player.Position().shown, 0);
        for (std::size_t k = 0; k < c.actions.size(); ++k) {
            const Action& a = c.actions[k];
            SCOPED_TRACE(std::string("action ") + std::to_string(k) + " " + a.key);
            Act(player, a.key);
            if (!player.Running())
                break;
            EXPECT_EQ(player.Position().shown, a.shown);
            EXPECT_EQ(player.Position().live, a.live);
            EXPECT_EQ(player.Paused(), a.paused);
            EXPECT_EQ(player.CanStepBack(), a.canStepBack);
            EXPECT_EQ(ShownValue(log, player), a.shown);
        }
        EXPECT_EQ(player.Running(), c.running);
        EXPECT_EQ(player.Stopped(), c.stopped);
        if (c.stopped) {
            // The run ends on the frame on screen, which is now the live one.
            EXPECT_EQ(player.LiveEnd(), player.ShownEnd());
            EXPECT_EQ(ShownValue(log, player), c.actions.back().shown);
        }
    }
}

TEST(RunPlayer, AModeChangedInARunHoldsFromTheNextFrame) {
    const RunLog log = FakeRun(3);
    const LogFrames frames(log);
    RunPlayer player;
    player.Start(frames, StepBy::Steps);
    ASSERT_TRUE(player.Advance());
    EXPECT_EQ(player.ShownEnd(), 3u);
    player.SetStepBy(StepBy::Comparisons);
    // The step on screen stays a step's frame until the next frame is reached.
    EXPECT_EQ(player.ShownBy(), StepBy::Steps);
    EXPECT_EQ(player.Position().by, StepBy::Steps);
    ASSERT_TRUE(player.Advance());
    // The second step's comparison: frame 2 by comparisons, its events those of step 1 and it.
    EXPECT_EQ(player.ShownEnd(), 4u);
    EXPECT_EQ(player.ShownStart(), 1u);
    EXPECT_EQ(player.Position().shown, 2);
    EXPECT_EQ(player.Position().by, StepBy::Comparisons);
    player.SetStepBy(StepBy::Moves);
    ASSERT_TRUE(player.Advance());
    EXPECT_EQ(player.ShownEnd(), 5u);
    EXPECT_EQ(player.Position().shown, 2);
    // Back by moves, from the live frame: to the first step's write.
    player.TogglePause();
    ASSERT_TRUE(player.StepBack());
    EXPECT_EQ(player.ShownEnd(), 2u);
    EXPECT_EQ(player.Position(), (RunPosition{1, 2, true, StepBy::Moves}));
    // Forward reaches the live frame, with the mode it was reached in.
    ASSERT_TRUE(player.StepForward());
    EXPECT_TRUE(player.ShowsLive());
}

TEST(RunPlayer, TheLastEventsOfAFinerModeAreAFrameOfTheirOwn) {
    // By comparisons, the last write and step end follow the last comparison.
    const RunLog log = FakeRun(2);
    const LogFrames frames(log);
    RunPlayer player;
    player.Start(frames, StepBy::Comparisons);
    std::vector<std::size_t> ends;
    while (player.Advance())
        ends.push_back(player.ShownEnd());
    EXPECT_EQ(ends, (std::vector<std::size_t>{1, 4, 6}));
}

TEST(RunPlayer, CountedFramesGoOneByOne) {
    CountedFrames frames;
    frames.SetLast(2);
    RunPlayer player;
    player.Start(frames, StepBy::Moves);
    EXPECT_TRUE(player.Advance());
    EXPECT_TRUE(player.Advance());
    EXPECT_EQ(player.Position().shown, 2);
    EXPECT_FALSE(player.Advance());
    player.TogglePause();
    player.StepBack();
    player.StepBack();
    player.StepBack();
    EXPECT_EQ(player.Position(), (RunPosition{0, 2, true, StepBy::Moves}));
}

} // namespace
