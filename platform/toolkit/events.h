// Input as the back ends report it. The back ends append these to the
// toolkit's one queue, and each yield hands them to the control handlers in
// order, after the back end has finished its frame.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform {

class Form;
class Control;

struct InputEvent {
  enum class Kind {
    Click,        // button, check box (toggles), list box (with index), form background
    TextChanged,  // text box edited by the back end's own line editor (text)
    KeyPress,     // a character typed in a text box (code)
    KeyDown,      // key down on the focused control (code: virtual-key code)
    KeyUp,
    MouseDown,  // on a canvas (code: 1 left, 2 right), at (x, y)
    MouseUp,
    Focus,  // the user put the focus on a control
    Close,  // the window's close box
  };
  Kind kind = Kind::Click;
  Form* form = nullptr;
  Control* control = nullptr;  // null: the form itself
  int code = 0;
  int index = -1;
  float x = 0, y = 0;
  std::string text;
};

// The input waiting for its handlers, oldest first.
using EventQueue = std::deque<InputEvent>;

// Drops the waiting input of a window that goes away.
void ForgetInput(const Form& form);

}  // namespace platform
