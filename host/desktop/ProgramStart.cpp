#include "host/desktop/ProgramStart.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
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
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0)
        return false;
    // Reap the program when it ends so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool StartProgram(const std::vector<std::string>& argv) {
    const ProgramStarter& starter = Starter();
    return starter ? starter(argv) : Spawn(argv);
}

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

} // namespace host
