/*
 * Checks in a child process that a singleton is built once and that, at a normal exit, one that
 * used another while being built is destroyed before it.
 */
#include "foundation/Singleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Inner {
    ~Inner() { std::fputs("inner gone\n", stderr); }
};

// Uses another singleton while it is being built.
struct Outer {
    // Inner is complete before Outer is, so destruction in reverse order removes it last.
    Outer() { PelorinEngine::CSingleton<Inner>::GetInstance(); }
    ~Outer() { std::fputs("outer gone\n", stderr); }
};

TEST(SingletonTest, OneInstanceDestroyedAtExitAfterTheSingletonsItUsed) {
    EXPECT_EXIT(
        {
            auto& first = PelorinEngine::CSingleton<Outer>::GetInstance();
            if (&first != &PelorinEngine::CSingleton<Outer>::GetInstance())
                std::abort();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "outer gone\ninner gone\n");
}

} // namespace
