#pragma once
// The workbench's UI on Dear ImGui: one context a run, fed each frame from what the demo
// reads of the mouse (the cursor and the buttons, which a record holds), its time a fixed
// sixtieth of a second, so that the same input builds the same panels and takes the same
// actions in a replay. U (the sandbox's key) shows and hides it; hidden, none of this runs.

struct ImFontAtlas;

namespace ui {

// The glyphs every UI context of the process shares, built once; the panels' style, applied
// to the current context.
ImFontAtlas& SharedAtlas();
void ApplyStyle();

// A run's start, once the sandbox has started: a fresh context (the panels where they start,
// unfolded as they start) over the font atlas built once a process.
void StartUi();
void FinishUi();

// The input stage, once the cursor is read: ImGui's frame built from the mouse, the panels'
// actions taken. True when the pointer is on a panel or the UI holds the mouse (a panel's
// drag): then no body, tool or tank sees it this frame.
bool RunUiFrame();
// The present stage, after the render pass and before the notice: the panels and PAUSED.
void DrawUiOverFrame();

}  // namespace ui
