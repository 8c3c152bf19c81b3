#include "host/desktop/ProgramStart.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace host {
namespace {

ProgramStarter& Starter() {
    static ProgramStarter starter;
    return starter;
}

bool Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& argument : copies)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // The program starts with every signal at its default and none blocked, whatever the
    // engine's threads changed for themselves.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return false;
    const auto reap = [pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    // Reap the program when it ends so no zombie is left behind; without a thread, wait here.
    try {
        std::thread(reap).detach();
    } catch (const std::system_error&) {
        reap();
    }
    return true;
}

} // namespace

bool StartProgram(const std::vector<std::string>& argv) {
    const ProgramStarter& starter = Starter();
    return starter ? starter(argv) : Spawn(argv);
}

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

} // namespace host
