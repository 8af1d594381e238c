#pragma once
// The render-pass step that draws and empties the text queue, font by font.
void DrawTextQueue();
