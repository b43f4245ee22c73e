// The pointer and keyboard as a person would use them, through the XTEST
// extension, and the window manager's close request. Remembers what it holds
// down, so that nothing stays pressed into the next start of the game.
#pragma once

#include <X11/Xlib.h>

#include <set>

namespace kwinta::monkey {

class FakeInput {
 public:
  static bool Available(Display* display);
  explicit FakeInput(Display* display);

  void MoveTo(int x, int y);
  void MoveBy(int dx, int dy);
  // Where the pointer is on the screen.
  void Where(int& x, int& y);
  void Button(int button, bool down);
  void Key(KeySym key, bool down);
  // What a window manager sends when its close box is pressed.
  void Close(::Window window);
  void ReleaseAll();

  // While one lives, the input made goes to the X server in one piece when it
  // ends, so that the game takes it in one pass of its event loop.
  class Together {
   public:
    explicit Together(FakeInput& input) : input_(input) { ++input_.together_; }
    ~Together() {
      if (--input_.together_ == 0) input_.Flush();
    }
    Together(const Together&) = delete;
    Together& operator=(const Together&) = delete;

   private:
    FakeInput& input_;
  };

 private:
  void Flush();

  Display* display_;
  int together_ = 0;
  std::set<int> buttons_;
  std::set<KeySym> keys_;
};

}  // namespace kwinta::monkey
