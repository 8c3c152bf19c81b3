// A game killed while it saves: a child process saves the players in a loop and is killed at
// random moments. Every time, what is on disk loads, passes its checks, and holds the old
// progress or the new, never less than before.
#include "ProfilesTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

using namespace profiletest;

namespace {

class ProfileSaveCrashTest : public ProfilesTest {};

int Progress(PelorinEngine::PlayerProfilesManager& manager) {
    const auto player = manager.GetCurrPlayer();
    if (!player)
        return -1;
    const auto record = player->GetGameState().GetState("n");
    return record ? std::stoi(record->Get(0)) : 0;
}

TEST_F(ProfileSaveCrashTest, AKilledSaveLeavesTheOldFilesOrTheNew) {
    {
        auto manager = Start();
        ASSERT_TRUE(manager->AddPlayer("Runner"));
        ASSERT_TRUE(manager->SetCurrPlayer("Runner"));
        ASSERT_TRUE(manager->SavePlayers());
    }
    std::mt19937 random(2026);
    int last = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(saved[0]);
            auto manager = Start();
            for (int n = Progress(*manager) + 1;; ++n) {
                manager->GetCurrPlayer()->GetGameState().SetState("n", std::to_string(n));
                manager->GetCurrPlayer()->VolumeMusic = static_cast<float>(n % 10) / 10.0f;
                manager->SavePlayers();
                if (write(saved[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        close(saved[1]);
        // Killed after its first save of the round, at a random moment of a later one.
        pollfd first{saved[0], POLLIN, 0};
        const bool savedOnce = poll(&first, 1, 20000) == 1;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        close(saved[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(savedOnce) << "the child never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status));

        auto manager = Start();
        ASSERT_EQ(manager->last_players_load_result_, "");
        ASSERT_EQ(manager->GetProfilesCount(), 1);
        const int now = Progress(*manager);
        EXPECT_GT(now, last) << "the round's finished saves are kept";
        last = now;
    }
}

} // namespace
