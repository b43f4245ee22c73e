// The floor under a flight's cost: the match's scene, built from the game's
// files by the game's own scene code, drawn in flight motion (the football
// flying down the table, the camera turning after it, the sky drifting) at a
// steady 50 frames a second in a 417 x 361 window by the smallest loop that
// can: the scene renderer into its 16-bit buffer, a copy to the window, a
// swap; no toolkit, no ImGui. Prints the process's CPU (every thread, the
// rasteriser's included) as a share of one core. Needs an X display:
//   scripts/with-xvfb build/bin/scene_floor [seconds]
// match_play runs it in the same run as a match and compares with it.
#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/match_scene.h"
#include "common/threads.h"
#include "platform/gl/scene_renderer.h"

namespace {

constexpr int kWidth = 417, kHeight = 361;
constexpr long kPeriodNs = 20'000'000;  // 50 frames a second, as a flight's
constexpr float kForce = 96, kFriction = 0.6f;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Advance(timespec& t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= 1'000'000'000) {
    t.tv_nsec -= 1'000'000'000;
    ++t.tv_sec;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  kwinta::VorletWindow& w = kwinta::bench::MatchScene();

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "scene_floor: no display (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("scene floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "scene_floor: no OpenGL context (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(0);
  double cpu = 0, wall = 0;
  int frames = 0;
  {
    platform::gl::SceneRenderer renderer(kWidth, kHeight);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           renderer.ColorTexture(), 0);
    const rm::Matrix start = w.AimFrame->local;
    float force = kForce;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    const double warmUp = 1.0;
    const int measured = static_cast<int>(seconds * 50);
    const int total = static_cast<int>(warmUp * 50) + measured;
    double cpu0 = 0;
    auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
      if (i == total - measured) {
        cpu0 = ProcessCpuSeconds();
        wall0 = std::chrono::steady_clock::now();
      }
      SDL_PumpEvents();
      // A flight step, as the game takes it: the football forward and
      // spinning, the sky a step on, the camera after the football.
      w.AimFrame->SetPosition(w.AimFrame, 0, 0, -force / 50);
      w.BallFrame->AddRotation(rm::kCombineBefore, 0, 1, 0, -force / 200);
      w.BallFrame->SetPosition(w.AimFrame, 0, 0, 0);
      force -= kFriction;
      if (force <= 0) {
        force = kForce;
        w.AimFrame->local = start;
      }
      w.Wind();
      w.CameraFollowBall();
      w.RMCanvas1.SceneFrame()->Move(1.0f);
      // Drawn whole every frame, as a flight's frames always are.
      renderer.Forget();
      renderer.Draw(*w.RMCanvas1.SceneFrame(), *w.RMCanvas1.Camera(), w.RMCanvas1.Viewport());
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      SDL_GL_SwapWindow(window);
      Advance(next, kPeriodNs);
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    cpu = ProcessCpuSeconds() - cpu0;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    frames = measured;
    glDeleteFramebuffers(1, &source);
  }  // the renderer goes before its context
  const int threads = kwinta::bench::ThreadsNamed(getpid(), "llvmpipe-");
  std::printf(
      "scene_floor: %.1f %% of one core at %.1f frames/s over %.1f s (%s, %d rasteriser "
      "threads)\n",
      cpu / wall * 100, frames / wall, wall,
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
