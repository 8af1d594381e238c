#pragma once
// The backend in a browser: the page's canvas as window 0, the DOM's key and mouse events as
// the input (the page's script forwards them through the functions below), the canvas
// presenter, and the page's monotonic clock. The browser's animation frame paces the frames.

#include <cstdint>

extern "C" {
// A key event: `code` is the DOM's KeyboardEvent.code. Returns 1 when the key is one of the
// keyboard's, so the page keeps the browser from acting on it.
int quillon_web_key(const char* code, int down);
// The cursor over the canvas in its pixels; a position outside it stands for "outside".
void quillon_web_mouse_move(int x, int y);
// A DOM button (0 left, 1 middle, 2 right) went down or up.
void quillon_web_mouse_button(int domButton, int down);
// Wheel travel in the DOM's deltaY sign (towards the user positive), in notches.
void quillon_web_wheel(int notches);
// The canvas lost the focus: every key and button reads as up.
void quillon_web_release_all();
// The address of the frame mailbox the page's presenter worker reads (canvas_presenter.h).
const void* quillon_web_frame_mailbox();
}
