#include "platform/real/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace platform::real {

namespace {

// Whoever handled X errors before us: Xlib's own handler, which ends the
// process. SDL's handler, installed over ours, hands every error on to us.
XErrorHandler previousXErrorHandler = nullptr;

// While SDL waits for events it wakes itself with a message sent to the
// window it waits on, through a connection of its own. When the program has
// just destroyed that window, the X server refuses the message and the
// refusal comes back later on that connection: harmless, since the window is
// gone, but Xlib's handler would end the program for it. Any other error is
// a real fault and goes on to the handler before us.
int PassOverSendsToGoneWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// Xlib calls this when a connection breaks, and ends the process with
// exit() if it returns. exit() would run the back end's destructors, which
// make the OpenGL context current on the dead connection, where Xlib asserts
// and the game ends by an abort instead. Nothing is kept on disk, so nothing
// is lost by ending here. Only write() and _exit(): no stdio lock, no
// handler of ours that could talk to X.
int EndOnLostDisplay(Display* display) {
  char line[256];
  const int length =
      std::snprintf(line, sizeof line, "kwinta: lost the connection to the display %s\n",
                    display ? DisplayString(display) : "");
  if (length > 0) {
    const size_t size = std::min(static_cast<size_t>(length), sizeof line - 1);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, size);
  }
  _exit(1);
}

}  // namespace

void EndAtOnceWhenTheDisplayIsLost() {
  XSetIOErrorHandler(EndOnLostDisplay);
  // A request written to a server that has gone raises SIGPIPE, which would
  // end the program by that signal before Xlib sees the broken connection.
  // Ignored, the write fails instead and the handler above runs.
  signal(SIGPIPE, SIG_IGN);
}

void PassOverErrorsOfGoneWindows() {
  XErrorHandler before = XSetErrorHandler(PassOverSendsToGoneWindows);
  if (before != PassOverSendsToGoneWindows) previousXErrorHandler = before;
}

}  // namespace platform::real
