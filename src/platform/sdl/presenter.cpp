#include "platform/sdl/presenter.h"

#include <string_view>
#include <utility>

#include "platform/sdl/graphics_card.h"
#include "platform/sdl/picture_presenter.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/surface_presenter.h"

namespace kestovan::sdl {

namespace {

// Whether the current GL context is drawn by the processor (llvmpipe and its
// kind) instead of a graphics card.
bool glEmulatedByProcessor() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString == nullptr ? nullptr : getString(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view renderer = reinterpret_cast<const char*>(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// The window's renderer, as makePresenter tells; none for the window's
// surface.
RendererHandle openRenderer(SDL_Window* window) {
  constexpr Uint32 kOnTheCard = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
  constexpr Uint32 kByTheProcessor = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
  if (graphicsCardMayDraw(window)) {
    RendererHandle renderer(SDL_CreateRenderer(window, -1, kOnTheCard));
    if (renderer != nullptr && !glEmulatedByProcessor()) return renderer;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SurfacePresenter::drawsIn(window)) return nullptr;
  RendererHandle renderer(SDL_CreateRenderer(window, -1, kByTheProcessor));
  if (renderer == nullptr) renderer.reset(SDL_CreateRenderer(window, -1, kOnTheCard));
  if (renderer == nullptr) failWithSdlError("cannot draw in the window");
  return renderer;
}

// Pictures drawn with the window's renderer (PicturePresenter), each whole.
class RendererPresenter final : public Presenter {
 public:
  explicit RendererPresenter(RendererHandle renderer) : renderer_(std::move(renderer)), drawer_(renderer_.get()) {}

  void present(const Picture& picture, BlinkPhase phase, Redraw /*redraw*/) override {
    drawer_.show(picture, phase);
    SDL_RenderPresent(renderer_.get());
  }

  void rendererLost(RendererLoss loss) override {
    if (loss == RendererLoss::Textures) {
      drawer_.forgetTextures();
    } else {
      drawer_.forgetDrawings();
    }
  }

 private:
  RendererHandle renderer_;
  PicturePresenter drawer_;  // after the renderer, so that its textures go first
};

}  // namespace

std::unique_ptr<Presenter> makePresenter(SDL_Window* window) {
  RendererHandle renderer = openRenderer(window);
  if (renderer == nullptr) return std::make_unique<SurfacePresenter>(window);
  return std::make_unique<RendererPresenter>(std::move(renderer));
}

}  // namespace kestovan::sdl
