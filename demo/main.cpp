// quillon-demo: the physics demo in its window; the session module reads the command line.
#include "demo/session/session.h"

int main(int argc, char** argv) { return session::RunDemoCommand("quillon-demo", argc, argv); }
