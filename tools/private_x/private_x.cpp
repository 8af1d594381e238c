// private-x: runs a command with DISPLAY naming a private Xvfb of its own, which ends with it.
//
//   private-x [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]
//
// Exit code: the command's; 77 (skipped) when Xvfb is not installed; 1 when it cannot start,
// with its reason on standard error; 2 for a usage error.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/private_x/private_x_server.h"

int main(int argc, char** argv) {
    std::string screen = "1024x768x24";
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--screen") {
        screen = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: private-x [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]\n");
        return 2;
    }
    if (!privatex::OnPath("Xvfb")) {
        std::printf("SKIP: Xvfb is not installed\n");
        return 77;
    }
    privatex::PrivateXServer server;
    if (!server.Start(screen)) {
        std::fprintf(stderr, "private-x: %s\n", server.Failure().c_str());
        return 1;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
