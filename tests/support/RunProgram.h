#pragma once
// Runs a program to its end, without a shell, and collects what it printed.

#include "support/Files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

// args[0] is the program (searched on PATH when it has no '/'). Standard output and error
// both go to `outputFile`. The exit code and the output; -1 when it did not run or exit.
inline std::pair<int, std::string> RunProgram(std::vector<std::string> args, const std::string& outputFile) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {-1, "not run: " + std::string(std::strerror(spawned))};
    return {WEXITSTATUS(status), ReadFile(outputFile)};
}

} // namespace testsupport
