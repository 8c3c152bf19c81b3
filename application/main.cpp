/*
 * Runs the application only when Init succeeds; the exit code is 0 either way.
 */
#include "application/GameApplication.h"

int main() {
    GameApplication app;
    if (app.Init())
        app.Run();
    return 0;
}
