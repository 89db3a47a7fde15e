/*
 * Renders a picture in memory, uploads it to a streaming texture and scales it onto the current
 * render target in one or two steps. Text screens are first drawn into a texture for each blink
 * phase, which show copies out until the generation or output size changes; graphics pictures skip
 * that store. Textures are made on demand and reused while their size stays the same.
 */
#include "platform/sdl/picture_presenter.h"

namespace kestovan::sdl {

namespace {

// 0x00RRGGBB in a 32-bit word, as renderPicture writes it.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;
constexpr int kBytesPerPixel = 4;

Size pictureSizeOf(const Picture& picture) { return {renderedWidth(picture), renderedHeight(picture)}; }

Size outputOf(SDL_Renderer* renderer) {
  Size output;
  if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0) {
    failWithSdlError("cannot measure the window");
  }
  return output;
}

}  // namespace

SDL_Texture* PicturePresenter::texture(TextureHandle& handle, Size& handleSize, Size wanted, SDL_TextureAccess access) {
  // A null handle is made anew whatever the recorded size says, so dropping a texture needs no
  // reset of its size.
  if (handle != nullptr && handleSize == wanted) return handle.get();
  handle.reset(SDL_CreateTexture(renderer_, kPixelFormat, access, wanted.width, wanted.height));
  if (handle == nullptr) failWithSdlError("cannot make a texture for the picture");
  handleSize = wanted;
  return handle.get();
}

void PicturePresenter::show(const Picture& picture, BlinkPhase phase) {
  const Size output = outputOf(renderer_);
  if (pixelCount(output) == 0) return;  // a window folded away to nothing
  if (picture.mode == DisplayMode::Graphics) {
    // Nothing blinks: each picture is drawn once, straight to the output,
    // and the text mode's drawings are not kept where nothing shows them.
    for (Drawing& drawing : drawings_) drawing = Drawing{};
    draw(render(picture, phase), pictureSizeOf(picture), output);
    return;
  }
  Drawing& drawing = drawings_[phase == BlinkPhase::Shown ? 0 : 1];
  // The size matches the output after this branch because texture() updates it along with the
  // handle.
  if (!drawing.current || drawing.generation != picture.generation || drawing.size != output) {
    SDL_SetRenderTarget(renderer_, texture(drawing.texture, drawing.size, output, SDL_TEXTUREACCESS_TARGET));
    draw(render(picture, phase), pictureSizeOf(picture), output);
    // The target must be the window again before the copy below, or the texture would be drawn
    // onto itself.
    SDL_SetRenderTarget(renderer_, nullptr);
    drawing.generation = picture.generation;
    drawing.current = true;
  }
  SDL_RenderCopy(renderer_, drawing.texture.get(), nullptr, nullptr);
}

std::span<const std::uint32_t> PicturePresenter::render(const Picture& picture, BlinkPhase phase) {
  renderPicture(picture, phase, rendered_);
  // The buffer may be larger than this picture, so only the pixels in use are handed on.
  return std::span(rendered_).first(pixelCount(pictureSizeOf(picture)));
}

void PicturePresenter::draw(std::span<const std::uint32_t> pixels, Size pictureSize, Size output) {
  const PictureLayout layout = layoutPicture(output, pictureSize);
  const Size shownSize{layout.shown.width, layout.shown.height};
  SDL_Texture* picture = texture(picture_, pictureSize_, pictureSize, SDL_TEXTUREACCESS_STREAMING);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), pictureSize.width * kBytesPerPixel);

  SDL_Texture* last = picture;
  // A 640 x 400 picture shown at 1440 x 1080 goes through 1280 x 800 first. The extra step is left
  // out when it would not enlarge the picture or would already reach the final size.
  if (layout.sharp != pictureSize && layout.sharp != shownSize) {
    // The caller may be drawing into a blink phase's texture, so its target is remembered and
    // restored.
    SDL_Texture* const target = SDL_GetRenderTarget(renderer_);
    last = texture(sharp_, sharpSize_, layout.sharp, SDL_TEXTUREACCESS_TARGET);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, last);
    SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target);
  }
  // Only a step by whole multiples stays nearest neighbour all the way.
  SDL_SetTextureScaleMode(last, layout.sharp == shownSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // Clearing covers the whole target, which makes the bars around the picture black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  if (shownSize.width == 0 || shownSize.height == 0) return;
  const SDL_Rect shown{layout.shown.x, layout.shown.y, layout.shown.width, layout.shown.height};
  SDL_RenderCopy(renderer_, last, nullptr, &shown);
}

void PicturePresenter::forgetDrawings() {
  for (Drawing& drawing : drawings_) drawing.current = false;
}

void PicturePresenter::forgetTextures() {
  // Drawings must be marked stale along with their textures, or show would copy from a null
  // texture.
  forgetDrawings();
  for (Drawing& drawing : drawings_) drawing.texture.reset();
  picture_.reset();
  sharp_.reset();
}

}  // namespace kestovan::sdl
