// The engine inside another program's window: on a private X server with a real parent
// window, and refused where the video driver has no windows to be a child of.
#include "PgeTestSupport.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace pgetest;
using Clock = std::chrono::steady_clock;

// A program on PATH, or empty.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// A started process, ended and reaped when the object goes, also when a test fails.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts args[0] with this environment (open descriptors are inherited); `output`, when
    // not empty, takes its standard output and error.
    bool Start(std::vector<std::string> args, std::vector<std::string> env, const std::string& output) {
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            pid_ = -1;
        return spawned == 0;
    }
    // Waits for the exit until the deadline; -1 when it did not exit in time (it is killed).
    int Wait(std::chrono::seconds limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return -1;
    }
    void Stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Xvfb on a display number it picks itself, so parallel runs never collide.
class PrivateXServer {
public:
    // Empty on success, else why not.
    std::string Start(const std::string& program) {
        int fds[2];
        if (pipe(fds) != 0)
            return "no pipe";
        // -terminate: should this process die without ending it, the server goes with its
        // last client.
        const bool started = server_.Start({program, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                            "1024x768x24", "-nolisten", "tcp", "-terminate"},
                                           Environment(), "");
        close(fds[1]);
        std::string number;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (started && Clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
            return "Xvfb did not report a display";
        name_ = ":" + number;
        while (Clock::now() < deadline) {
            display_ = XOpenDisplay(name_.c_str());
            if (display_)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "Xvfb on " + name_ + " accepts no connection";
    }
    ~PrivateXServer() {
        if (display_)
            XCloseDisplay(display_);
        server_.Stop();
    }
    Display* Connection() const { return display_; }
    const std::string& Name() const { return name_; }

    static std::vector<std::string> Environment() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0 &&
                entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
                env.push_back(entry);
        }
        return env;
    }

private:
    Child server_;
    Display* display_ = nullptr;
    std::string name_;
};

// "name rest of line" pairs of the helper's output.
std::map<std::string, std::string> Facts(const std::string& output) {
    std::map<std::string, std::string> facts;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            facts[line.substr(0, space)] = line.substr(space + 1);
        else
            facts[line] = "";
    }
    return facts;
}

// Runs the helper program on the server with `argument`; its output, or "" when it failed
// (the test has been failed then).
std::string RunHelper(const PrivateXServer& server, const std::string& argument) {
    TempDir dir;
    std::vector<std::string> env = PrivateXServer::Environment();
    env.push_back("DISPLAY=" + server.Name());
    env.push_back("SDL_VIDEODRIVER=x11");
    Child run;
    const std::string output = (dir.Path() / "run.txt").string();
    if (!run.Start({PELORIN_CHILD_WINDOW_RUN, argument}, env, output)) {
        ADD_FAILURE() << "the helper program did not start";
        return "";
    }
    const int code = run.Wait(std::chrono::seconds(60));
    const std::string text = ReadFile(output);
    if (code != 0) {
        ADD_FAILURE() << "the helper program ended with " << code << ":\n" << text;
        return "";
    }
    return text;
}

TEST(ChildWindow, RunsOneFramePerCallInsideARealParent) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not on PATH: install the xvfb package to run the engine inside a parent window";
    PrivateXServer server;
    const std::string failure = server.Start(xvfb);
    ASSERT_EQ(failure, "");
    Display* display = server.Connection();
    const int screen = DefaultScreen(display);
    const Window parent = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 800, 600, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, parent);
    XSync(display, False);

    const std::string text = RunHelper(server, std::to_string(parent));
    ASSERT_NE(text, "");

    const auto facts = Facts(text);
    const std::pair<const char*, const char*> expected[] = {
        {"initiate", "1 -"},
        {"windowed", "1"},           // forced on by the parent
        {"start1", "1 1"},           // each call: true, and exactly one more frame
        {"start2", "1 2"},
        {"start3", "1 3"},
        {"initial.children", "1"},   // our window, inside the parent
        {"initial.geometry", "0 0 320 240"},
        {"initial.backbuffer", "320 240"},
        {"initial.pixel", "3366CC"},
        {"resized.design", "400 300"},
        {"resized.restores", "1"},
        {"resized.backbuffer", "400 300"},
        {"resized.pixel", "3366CC"},
        {"shutdown.children", "0"},  // the window went with the shutdown
        {"end", ""},
    };
    for (const auto& [name, value] : expected) {
        const auto it = facts.find(name);
        ASSERT_NE(it, facts.end()) << name << " missing from:\n" << text;
        EXPECT_EQ(it->second, value) << name << " in:\n" << text;
    }
    XDestroyWindow(display, parent);
    XSync(display, False);
}

// The real X pointer entering and leaving a window of the engine's own: the mouse-over flag
// follows it, as the window system reports it.
TEST(ChildWindow, MouseOverFollowsTheRealPointer) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not on PATH: install the xvfb package to move a real pointer";
    PrivateXServer server;
    ASSERT_EQ(server.Start(xvfb), "");
    const std::string text = RunHelper(server, "pointer");
    ASSERT_NE(text, "");
    const auto facts = Facts(text);
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"pointer.inside", "1"},
                                      {"pointer.outside", "0"},
                                      {"pointer.back", "1"},
                                      {"end", ""}}) {
        const auto it = facts.find(name);
        ASSERT_NE(it, facts.end()) << name << " missing from:\n" << text;
        EXPECT_EQ(it->second, value) << name << " in:\n" << text;
    }
}

// A window manager gives the window another size than the frame: the picture is scaled to
// fit with black bars on the sides left over, and the real pointer is read through the same
// scale and offset, so the game is told the point the player sees under it.
TEST(ChildWindow, AResizedWindowLetterboxesThePictureAndMapsThePointerAlike) {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not on PATH: install the xvfb package to resize a real window";
    PrivateXServer server;
    ASSERT_EQ(server.Start(xvfb), "");
    const std::string text = RunHelper(server, "resized");
    ASSERT_NE(text, "");
    const auto facts = Facts(text);
    // 320×240 shown in 640×360: scale 1.5, the picture 480×360 from window x = 80.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"resized.window", "640 360"},
                                      {"pixel.left.bar", "000000"},
                                      {"pixel.right.bar", "000000"},
                                      {"pixel.picture.left", "3366CC"},
                                      {"pixel.picture.right", "3366CC"},
                                      {"mouse.corner", "0.00 0.00"},
                                      {"mouse.centre", "160.00 120.00"},
                                      {"mouse.far", "316.00 236.00"},
                                      {"mouse.bar", "0.00 60.00"},  // left of the picture: its edge
                                      {"warp.window", "230 90"},
                                      {"end", ""}}) {
        const auto it = facts.find(name);
        ASSERT_NE(it, facts.end()) << name << " missing from:\n" << text;
        EXPECT_EQ(it->second, value) << name << " in:\n" << text;
    }
}

class ChildWindowOffscreen : public PgeFixture {};

int g_restores = 0;
bool CountRestore() {
    ++g_restores;
    return true;
}
bool EndAtOnce() { return true; }

TEST_F(ChildWindowOffscreen, ANewClientSizeIsIgnoredWithoutAParent) {
    pge_->System_SetStateInt(PGE_SCREENWIDTH, 320);
    pge_->System_SetStateInt(PGE_SCREENHEIGHT, 240);
    Initiate();
    g_restores = 0;
    pge_->System_SetStateFunc(PGE_GFXRESTOREFUNC, CountRestore);
    pge_->System_SetStateFunc(PGE_FRAMEFUNC, EndAtOnce);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = impl_->GetWindow().Id();
    e.window.data1 = 400;
    e.window.data2 = 300;
    SDL_PushEvent(&e);
    ASSERT_TRUE(pge_->System_Start());
    EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 0) << "the event was handled";
    EXPECT_EQ(pge_->System_GetStateInt(PGE_SCREENWIDTH), 320);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_SCREENHEIGHT), 240);
    EXPECT_EQ(g_restores, 0);
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(impl_->ReadBackBuffer(width, height, bgra));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST_F(ChildWindowOffscreen, AParentCannotBeUsedWithoutX11) {
    TempDir dir;
    LogCapture log(dir);
    pge_->System_SetStateHwnd(PGE_HWNDPARENT, reinterpret_cast<pgeHwnd>(0x1234));
    EXPECT_FALSE(pge_->System_Initiate());
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "Can't create window");
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWND), nullptr);
    EXPECT_NE(log.Text().find("Can't create window"), std::string::npos);
    // Nothing is left half made: the parent can still be changed, and a plain window opens.
    pge_->System_SetStateHwnd(PGE_HWNDPARENT, nullptr);
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWNDPARENT), nullptr);
    Initiate();
    EXPECT_NE(pge_->System_GetStateHwnd(PGE_HWND), nullptr);
}

} // namespace
