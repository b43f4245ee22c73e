// X errors that a window the program has already destroyed can bring back,
// and the end of the connection to the X server. Xlib's names clash with the
// toolkit's, so only x_errors.cpp sees them.
#pragma once

namespace platform::real {

// From now on, errors that only say a window is gone are passed over, every
// other one goes on to the handler before (Xlib's, which ends the program).
// Called before SDL's video starts: SDL hands errors on to the handler it
// found, and puts that one back when its video shuts down, while a refusal
// may still be on its way.
void PassOverErrorsOfGoneWindows();

// From now on, a connection to the X server that breaks (the server ended or
// went away) ends the program at once with status 1, after one line on
// stderr naming the display. Nothing runs after that: every window and the
// OpenGL context would talk to the dead connection on their way out.
void EndAtOnceWhenTheDisplayIsLost();

}  // namespace platform::real
