// quillon-demo: the physics demo in its window; the command line is the sandbox's.
#include "demo/sandbox/command_line.h"

int main(int argc, char** argv) { return sandbox::RunDemoCommand("quillon-demo", argc, argv); }
