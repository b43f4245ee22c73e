// When a window's next frame can start from its last one. The window keeps
// its last whole frame as an image (WindowImage); a frame in which only the
// canvases changed shows them over it, and one in which a few controls
// changed draws the form again clipped to their rectangles.
#pragma once

#include <SDL.h>
#include <imgui.h>

#include <vector>

#include "platform/real/real_internal.h"

namespace platform::real {

// Whether the kept image is whole, of the window's size, and every canvas
// lies on top of what surrounds it: then a canvas's new picture shown over
// the image makes the frame a whole redraw would, as long as nothing else
// changed.
bool ImageHoldsWindow(FormSurface& w);

// Whether, besides, no input but the canvases' waits for the widgets and no
// line editor's caret blinks: then only what the form's controls changed can
// look different, and the frame can start from the image.
bool FrameCanStartFromImage(FormSurface& w, uint32_t now);

// Everything a frame's drawing depends on: the vertices, indices and commands
// of its draw lists. Two frames with the same print look the same.
void PrintDrawing(const ImDrawData* data, std::vector<unsigned char>& print);

// Notes what the form looks like now, as the image holds it after a frame.
void RememberControls(FormSurface& w);

// The rectangle, in window pixels, that holds every control whose look
// changed since RememberControls, where their old and new places; false
// when the change is not one a clipped frame can draw (the form's own
// fields, controls added or gone, or a control that keeps ImGui state).
bool ChangedRegion(const FormSurface& w, SDL_Rect& region);

// Clips the frame's drawing to `region`.
void ClipDrawData(ImDrawData* data, const SDL_Rect& region);

}  // namespace platform::real
