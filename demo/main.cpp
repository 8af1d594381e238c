// quillon-demo: the physics demo in its window.
#include "demo/demo_loop.h"

int main() { return demo::RunDemo("quillon-demo"); }
