#pragma once
// Dynamic bodies that carry their own picture, made in the current scene's space.

// A box centred at (x, y) with a light random colour and "Chipmunk" written in its middle.
void NewLabelledBox(double x, double y, double width, double height);

// A ball centred at (x, y), drawn as a green disc.
void NewBall(double x, double y, double radius);
