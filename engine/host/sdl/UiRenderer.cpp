/*
 * Draws the engine's scene and UI through an SDL renderer, one whole picture per Draw. Sprites
 * come first, then the images and texts in their draw order, each cut to its mask by SetClip and
 * Copy. Pictures and rendered texts are kept as device textures stamped with drawCount_, so an
 * unchanged element costs only a copy, and entries unused for a while are released after the
 * picture. The engine's y runs upwards and SDL's downwards, so positions are flipped against the
 * screen height and angles negated on the way.
 */
#include "engine/host/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/world/Find.h"
#include "engine/world/LiveSet.h"

namespace engine {

namespace {
// Device textures and texts not drawn for this many pictures are released.
constexpr std::uint64_t kEvictAfterDraws = 120;

// A rectangle before turning, with the turn in degrees clockwise as SDL wants it and the mirroring
// kept apart as SDL flip flags.
struct ScreenQuad {
    SDL_FRect dst{};
    double angle = 0;
    int flip = SDL_FLIP_NONE;
};

// Where a rectangle of an element's own space lands on the target.
ScreenQuad ToScreen(const Transform& transform, Rect local) {
    // Only the centre goes through the transform; size comes from the scale and the turn is left
    // to SDL. With a local size of 100 by 40, a scale of 2, a centre landing at (300, 200) and a
    // screen 720 high, dst is x = 300 - 100 = 200, y = 720 - 200 - 40 = 480, 200 wide and 80 high.
    const Vector3 centre =
        transform.TransformPoint({local.x + local.width / 2, local.y + local.height / 2, 0});
    const Vector3 scale = transform.lossyScale();
    const float width = local.width * std::abs(scale.x);
    const float height = local.height * std::abs(scale.y);
    const float screenHeight = static_cast<float>(Screen::height());
    ScreenQuad quad;
    quad.dst = {centre.x - width / 2, screenHeight - centre.y - height / 2, width, height};
    quad.angle = -transform.eulerAngles().z;  // SDL turns clockwise on a y-down target
    // The sizes above lost the sign of the scale, so a negative scale is carried on as mirroring.
    if (scale.x < 0) quad.flip |= SDL_FLIP_HORIZONTAL;
    if (scale.y < 0) quad.flip |= SDL_FLIP_VERTICAL;
    return quad;
}

// Clamps first, so values outside 0 to 1 cannot wrap round in the byte; 0.5 gives 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

// The weights add up to 1, so white and greys keep their value and the result stays in the range
// of the input. It is used both on colours from 0 to 1 and on bytes from 0 to 255.
float Luma(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

// SDL stores these settings on the texture. A cached texture may be shared by elements of
// different colours, so they must be set again before each copy.
void SetModulation(SDL_Texture* texture, Color color) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture, ToByte(color.a));
}

// Pixels must be packed without gaps, four bytes each. The result is empty when SDL cannot create
// the texture, which callers have to check.
sdl::TexturePtr MakeTexture(SDL_Renderer* renderer, int width, int height, const Color32* pixels) {
    sdl::TexturePtr texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    if (texture) SDL_UpdateTexture(texture.get(), nullptr, pixels, width * 4);
    return texture;
}

int WrapAlign(TextAnchor anchor) {
    // The anchor's value is read as row * 3 + column, so 5 is column 2 and aligns right. DrawText
    // splits it in the same way.
    switch (static_cast<int>(anchor) % 3) {
        case 1:
            return TTF_WRAPPED_ALIGN_CENTER;
        case 2:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}
}  // namespace

UiRenderer::UiRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    // A single white pixel, stretched and tinted, serves for every plain rectangle that has no
    // sprite.
    const Color32 white{255, 255, 255, 255};
    white_.texture = MakeTexture(renderer_, 1, 1, &white);
    white_.width = 1;
    white_.height = 1;
    // A failure here costs only the texts: Font then returns null, and pictures are drawn as
    // usual.
    if (!ttf_.ok()) Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

bool UiRenderer::fontAvailable() {
    // Really opens the font at this size. Success leaves it cached in fonts_, and a failed open
    // sets fontFailed_, which turns off texts from then on.
    return Font(16, 0) != nullptr;
}

void UiRenderer::Draw() {
    // Counted before drawing, because cache entries are stamped with this number and EvictUnused
    // compares against it.
    ++drawCount_;
    // Canvases are brought up to date before anything reads their rectangles below.
    Canvas::ForceUpdateCanvases();
    Camera* camera = Camera::main();
    const Color clear = camera ? camera->backgroundColor : Color::black();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
    SDL_RenderClear(renderer_);
    // Without a main camera there are no sprites and the background is black, but the UI is still
    // drawn.
    if (camera) DrawSprites(*camera);
    for (Graphic* graphic : GraphicsInDrawOrder()) {
        if (!SetClip(*graphic)) continue;
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            DrawImage(*image);
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            DrawText(*text);
        }
    }
    // The last graphic's clip must not reach into the next picture. Eviction waits until here so
    // that no texture goes away while the loop may still use it.
    clip_.reset();
    EvictUnused();
}

// Sets clip_ for the Copy calls of this graphic. True with an empty clip_ means it is unmasked,
// true with a value means it is cut to that rectangle, and false means there is nothing to draw.
bool UiRenderer::SetClip(const Graphic& graphic) {
    clip_.reset();
    const std::optional<Rect> clip = ClipRectOf(graphic);
    if (!clip) return true;
    const RectTransform* rect = graphic.rectTransform();
    if (clip->width <= 0 || clip->height <= 0 || !rect) return false;
    // Graphics wholly outside the clip are skipped: their texts are not even rendered.
    const Rect bounds = rect->worldRect();
    // Compared in the engine's coordinates, before the flip. Bounds that just touch the edge still
    // pass; Copy drops them if nothing is left.
    if (bounds.xMax() < clip->x || bounds.x > clip->xMax() || bounds.yMax() < clip->y ||
        bounds.y > clip->yMax())
        return false;
    const float screenHeight = static_cast<float>(Screen::height());
    // The clip's upper edge becomes its top on the target: y = 100 with a height of 50 on a screen
    // 720 high gives 720 - 150 = 570.
    clip_ = SDL_FRect{clip->x, screenHeight - clip->yMax(), clip->width, clip->height};
    return true;
}

// Unturned copies are cut to the clip here, source and all: SDL's software renderer (the one
// that draws screenshots) drops scaled copies under a clip rectangle. Turned ones use SDL's clip.
void UiRenderer::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dst, double angle,
                      const SDL_FPoint* pivot, int flip) {
    const auto flipped = static_cast<SDL_RendererFlip>(flip);
    if (!clip_) {
        SDL_RenderCopyExF(renderer_, texture, source, &dst, angle, pivot, flipped);
        return;
    }
    if (angle != 0 || flip != SDL_FLIP_NONE) {
        const SDL_Rect pixels{static_cast<int>(std::floor(clip_->x)), static_cast<int>(std::floor(clip_->y)),
                              static_cast<int>(std::ceil(clip_->w)), static_cast<int>(std::ceil(clip_->h))};
        // The clip rectangle is state of the renderer, so it is removed right after the copy;
        // otherwise it would cut the graphics that follow.
        SDL_RenderSetClipRect(renderer_, &pixels);
        SDL_RenderCopyExF(renderer_, texture, source, &dst, angle, pivot, flipped);
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect whole{0, 0, 0, 0};
    // No source stands for the whole texture, but the cut below needs its real size to work out
    // which part remains.
    if (!source) {
        SDL_QueryTexture(texture, nullptr, nullptr, &whole.w, &whole.h);
        source = &whole;
    }
    const float left = std::max(dst.x, clip_->x);
    const float top = std::max(dst.y, clip_->y);
    const float right = std::min(dst.x + dst.w, clip_->x + clip_->w);
    const float bottom = std::min(dst.y + dst.h, clip_->y + clip_->h);
    // Nothing is left inside the clip, or dst has no area. The second test also keeps the
    // divisions below from dividing by zero.
    if (right <= left || bottom <= top || dst.w <= 0 || dst.h <= 0) return;
    const float sx = static_cast<float>(source->w) / dst.w;
    const float sy = static_cast<float>(source->h) / dst.h;
    // The source shrinks in step with the target. A source 64 wide drawn 128 wide at x = 10 has sx
    // = 0.5; a clip from 30 to 81 gives srcLeft = floor(20 * 0.5) = 10 and srcRight = ceil(71 *
    // 0.5) = 36. Rounding outwards keeps texels that are only partly visible.
    const int srcLeft = source->x + static_cast<int>(std::floor((left - dst.x) * sx));
    const int srcTop = source->y + static_cast<int>(std::floor((top - dst.y) * sy));
    const int srcRight = source->x + static_cast<int>(std::ceil((right - dst.x) * sx));
    const int srcBottom = source->y + static_cast<int>(std::ceil((bottom - dst.y) * sy));
    // At least one texel is taken each way, so a strongly enlarged picture such as the white pixel
    // still has a source.
    const SDL_Rect cutSource{srcLeft, srcTop, std::max(1, srcRight - srcLeft),
                             std::max(1, srcBottom - srcTop)};
    const SDL_FRect cut{left, top, right - left, bottom - top};
    SDL_RenderCopyF(renderer_, texture, &cutSource, &cut);
}

void UiRenderer::DrawSprites(const Camera& camera) {
    std::vector<SpriteRenderer*> sprites = LiveSet<SpriteRenderer>::Snapshot();
    // The sort is stable, so sprites of equal sortingOrder keep the order of the snapshot. Higher
    // orders are drawn later and end up on top.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    const float unit = camera.WorldPerPixel();
    const float screenHeight = static_cast<float>(Screen::height());
    for (SpriteRenderer* sprite : sprites) {
        const Bounds bounds = sprite->bounds();
        const Vector3 centre = camera.WorldToScreenPoint(bounds.center);
        // Extents are half sizes in world units: 1.5 with 0.01 units per pixel gives 300 pixels.
        const float width = bounds.extents.x * 2 / unit;
        const float height = bounds.extents.y * 2 / unit;
        const bool grey = sprite->sharedMaterial() && sprite->sharedMaterial()->shader() == Shader::Greyscale;
        // With a sprite assigned but no texture to show, the result is null and the renderer is
        // skipped. Only a renderer without a sprite falls back to the white pixel.
        SDL_Texture* texture =
            sprite->sprite ? DeviceTexture(sprite->sprite->texture().get(), grey) : white_.texture.get();
        if (!texture) continue;
        Color tint = sprite->color;
        if (sprite->sharedMaterial()) tint = tint * sprite->sharedMaterial()->color();
        // A plain renderer has no texture to turn grey: its colour is, as for images.
        if (grey && !sprite->sprite) {
            const float l = Luma(tint.r, tint.g, tint.b);
            tint = {l, l, l, tint.a};
        }
        SetModulation(texture, tint);
        SDL_Rect src{0, 0, 1, 1};
        // The sprite's rectangle picks its part of the texture, which other sprites may share. The
        // white pixel keeps the 1 by 1 source.
        if (sprite->sprite) {
            const Rect r = sprite->sprite->rect();
            src = {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                   static_cast<int>(r.height)};
        }
        const SDL_FRect dst{centre.x - width / 2, screenHeight - centre.y - height / 2, width, height};
        // Copied directly and not through Copy, because UI masks do not apply to sprites. The null
        // pivot turns the sprite about its centre.
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, -sprite->transform().eulerAngles().z, nullptr,
                          SDL_FLIP_NONE);
    }
}

// Draws the visible part of an image, taking the matching part of its sprite, or a plain tinted
// rectangle when it has no texture.
void UiRenderer::DrawImage(const Image& image) {
    Color color = image.color();
    if (image.material()) color = color * image.material()->color();
    if (color.a <= 0) return;
    const RectTransform* rect = image.rectTransform();
    if (!rect) return;
    const bool grey = image.material() && image.material()->shader() == Shader::Greyscale;
    const Rect full = rect->rect();
    const Rect visible = image.VisibleRect();
    // Past this test the visible part has an area, so a fully hidden image never reaches the
    // divisions by the full size.
    if (visible.width <= 0 || visible.height <= 0) return;

    const SpriteRef& sprite = image.activeSprite();
    SDL_Texture* texture = nullptr;
    SDL_FRect src{0, 0, 1, 1};
    if (sprite && sprite->texture()) {
        texture = DeviceTexture(sprite->texture().get(), grey);
        // With a full width of 200 of which the left 50 show, u0 = 0 and u1 = 0.25, so a sprite 64
        // wide at x = 32 gives a source 16 wide at 32. Vertically the shares are measured from the
        // top: if only the lower half shows, v0 = 0.5 and v1 = 1.
        const Rect r = sprite->rect();
        // The visible share of the rectangle picks the same share of the sprite (texture rows run downwards).
        const float u0 = (visible.x - full.x) / full.width;
        const float u1 = (visible.xMax() - full.x) / full.width;
        const float v0 = (full.yMax() - visible.yMax()) / full.height;
        const float v1 = (full.yMax() - visible.y) / full.height;
        src = {r.x + r.width * u0, r.y + r.height * v0, r.width * (u1 - u0), r.height * (v1 - v0)};
    } else {
        texture = white_.texture.get();
        // The white pixel has no grey version, so the tint itself is turned grey. With a texture
        // the grey is in the pixels, and the tint is applied over it in colour.
        if (grey) {
            const float l = Luma(color.r, color.g, color.b);
            color = {l, l, l, color.a};
        }
    }
    if (!texture) return;
    SetModulation(texture, color);
    // Only the visible part is placed, so a partly shown image keeps its position and is not
    // squeezed into the full rectangle.
    const ScreenQuad quad = ToScreen(*rect, visible);
    // Whole texture pixels are picked; a fractional source rectangle would blur fills on the device.
    const SDL_Rect srcPixels{static_cast<int>(std::floor(src.x)), static_cast<int>(std::floor(src.y)),
                             std::max(1, static_cast<int>(std::lround(src.w))),
                             std::max(1, static_cast<int>(std::lround(src.h)))};
    Copy(texture, &srcPixels, quad.dst, quad.angle, nullptr, quad.flip);
}

void UiRenderer::DrawText(const Text& text) {
    const Color color = text.color();
    if (color.a <= 0 || text.text().empty()) return;
    const RectTransform* rect = text.rectTransform();
    if (!rect) return;
    // Text is rendered at its final pixel size instead of being stretched afterwards: font size 20
    // at a scale of 1.5 is rendered at 30. A changing scale therefore makes a new cached texture
    // for each pixel size.
    const float pixelScale = std::abs(rect->lossyScale().y);
    // Characters that carry their own quads are placed one at a time; the block layout below is
    // skipped.
    if (!text.characterQuads().empty()) {
        DrawMovedCharacters(text, pixelScale);
        return;
    }
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * pixelScale));
    if (pixelSize < 1) return;
    const ScreenQuad box = ToScreen(*rect, rect->rect());
    // Zero means no wrapping to TextTexture, so a wrapped text in a box narrower than a pixel is
    // given a width of 1.
    const int wrapWidth = text.wrap() ? std::max(1, static_cast<int>(box.dst.w)) : 0;
    const int align = WrapAlign(text.alignment());
    const std::string shown = WithoutColorTags(text.text());
    if (shown.empty()) return;
    // This pointer stays in use while the outline below may add another entry, so texts_ must be a
    // container whose entries do not move on insertion.
    const CachedTexture* body = TextTexture(shown, pixelSize, 0, wrapWidth, align);
    if (!body) return;

    const float w = static_cast<float>(body->width), h = static_cast<float>(body->height);
    const int column = static_cast<int>(text.alignment()) % 3;
    const int row = static_cast<int>(text.alignment()) / 3;
    float x = box.dst.x;
    // Column 0 keeps the left edge. A text 80 wide in a box 200 wide at x = 100 starts at 160 when
    // centred and at 220 when aligned right. Rows work the same way from the top.
    if (column == 1) x = box.dst.x + (box.dst.w - w) / 2;
    if (column == 2) x = box.dst.x + box.dst.w - w;
    float y = box.dst.y;
    if (row == 1) y = box.dst.y + (box.dst.h - h) / 2;
    if (row == 2) y = box.dst.y + box.dst.h - h;
    // The text turns about the centre of its box, not its own, so text aligned to a side swings
    // round with the box.
    const float centreX = box.dst.x + box.dst.w / 2, centreY = box.dst.y + box.dst.h / 2;

    const int outline = static_cast<int>(std::lround(text.outlineWidth() * pixelScale));
    // Drawn before the body, which then covers the inside of the outline. If the outline cannot be
    // rendered, the body is still drawn.
    if (outline > 0) {
        if (const CachedTexture* edge = TextTexture(shown, pixelSize, outline, wrapWidth, align)) {
            Color edgeColor = text.outlineColor();
            // The outline fades with the text: both at 0.5 give an alpha of 0.25.
            edgeColor.a *= color.a;
            SetModulation(edge->texture.get(), edgeColor);
            const float o = static_cast<float>(outline);
            // The outlined rendering is larger by the outline on each side, so it starts that much
            // further up and left to line up with the body.
            const SDL_FRect dst{x - o, y - o, static_cast<float>(edge->width),
                                static_cast<float>(edge->height)};
            const SDL_FPoint pivot{centreX - dst.x, centreY - dst.y};
            Copy(edge->texture.get(), nullptr, dst, box.angle, &pivot, SDL_FLIP_NONE);
        }
    }
    SetModulation(body->texture.get(), color);
    const SDL_FRect dst{x, y, w, h};
    // SDL measures the pivot from the corner of dst. The two corners differ, so each copy works
    // out its own pivot for the same point on the screen, and outline and body turn together.
    const SDL_FPoint pivot{centreX - x, centreY - y};
    Copy(body->texture.get(), nullptr, dst, box.angle, &pivot, SDL_FLIP_NONE);
}

// Draws each visible character as its own cached texture at the place of its quad. The quad gives
// position and turn only; the size is that of the rendered glyph. No outline is drawn here.
void UiRenderer::DrawMovedCharacters(const Text& text, float pixelScale) {
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * pixelScale));
    if (pixelSize < 1) return;
    const float screenHeight = static_cast<float>(Screen::height());
    for (const CharacterQuad& quad : text.characterQuads()) {
        if (!quad.visible) continue;
        const CachedTexture* glyph = TextTexture(quad.glyph, pixelSize, 0, 0, TTF_WRAPPED_ALIGN_LEFT);
        if (!glyph) continue;
        // The quad's centre and the direction of its bottom edge give place and turn.
        const Vector2 mid = (quad.corners[0] + quad.corners[2]) * 0.5f;
        const Vector3 centre = text.transform().TransformPoint({mid.x, mid.y, 0});
        const Vector2 edge = quad.corners[3] - quad.corners[0];
        // The angle of the bottom edge is added to that of the whole text. An edge of (0, 10)
        // gives 90 degrees, and with the text turned by 15 the sum is 105, handed to SDL as -105.
        const double turn =
            std::atan2(edge.y, edge.x) * 180.0 / 3.14159265358979 + text.transform().eulerAngles().z;
        const float w = static_cast<float>(glyph->width), h = static_cast<float>(glyph->height);
        const SDL_FRect dst{centre.x - w / 2, screenHeight - centre.y - h / 2, w, h};
        SetModulation(glyph->texture.get(), text.color());
        Copy(glyph->texture.get(), nullptr, dst, -turn, nullptr, SDL_FLIP_NONE);
    }
}

// Returns the device copy of a texture, uploading it only on first use or when its version has
// changed. The coloured and grey copies have separate keys, so both can exist at once.
SDL_Texture* UiRenderer::DeviceTexture(const Texture* texture, bool greyscale) {
    if (!texture) return nullptr;
    CachedTexture& cached = textures_[{texture->id(), greyscale}];
    cached.lastUsed = drawCount_;
    // An entry just created by the lookup, or one whose upload failed, has no texture and goes on
    // to the upload whatever its version says.
    if (cached.texture && cached.version == texture->version()) return cached.texture.get();

    const std::vector<Color32>& pixels = texture->pixels();
    if (greyscale) {
        // Works on a copy, because the engine's pixels must stay coloured for the other version. A
        // pixel of (200, 100, 50) becomes 124 in all three channels, with its alpha unchanged.
        std::vector<Color32> grey = pixels;
        for (Color32& p : grey) {
            const auto l = static_cast<std::uint8_t>(std::lround(Luma(p.r, p.g, p.b)));
            p = {l, l, l, p.a};
        }
        cached.texture = MakeTexture(renderer_, texture->width(), texture->height(), grey.data());
    } else {
        cached.texture = MakeTexture(renderer_, texture->width(), texture->height(), pixels.data());
    }
    cached.version = texture->version();
    cached.width = texture->width();
    cached.height = texture->height();
    // The device holds the picture now; a picture read from a file is read again if ever needed.
    texture->ReleasePixels();
    return cached.texture.get();
}

// Returns the rendered text, or null when the font or SDL fails; failures are not cached. The key
// holds what shapes the picture but no colour, because texts are rendered white and tinted when
// drawn. The cache owns the result, so callers must not keep the pointer beyond the current
// picture.
const UiRenderer::CachedTexture* UiRenderer::TextTexture(const std::string& text, int pixelSize, int outline,
                                                         int wrapWidth, int align) {
    const TextKey key{text, pixelSize, outline, wrapWidth, align};
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastUsed = drawCount_;
        return &found->second;
    }
    TTF_Font* font = Font(pixelSize, outline);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    sdl::SurfacePtr surface;
    if (wrapWidth > 0) {
        // Alignment is a setting of the font, which wrapped texts of the same size and outline
        // share, so it is set before each wrapped rendering.
        TTF_SetFontWrappedAlign(font, align);
        surface.reset(
            TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth)));
    } else {
        surface.reset(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    }
    if (!surface) return nullptr;
    CachedTexture cached;
    // The device gets its own copy, so the surface can be freed on return. Its size is noted
    // because the layout in DrawText needs it.
    cached.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!cached.texture) return nullptr;
    cached.width = surface->w;
    cached.height = surface->h;
    cached.lastUsed = drawCount_;
    return &texts_.emplace(key, std::move(cached)).first->second;
}

// Opens one font object per size and outline, because the outline is a setting of the object. The
// objects stay in fonts_, which EvictUnused does not touch.
TTF_Font* UiRenderer::Font(int pixelSize, int outline) {
    if (fontFailed_ || !ttf_.ok()) return nullptr;
    auto& font = fonts_[{pixelSize, outline}];
    if (font) return font.get();
    font.reset(TTF_OpenFont(fontPath_.c_str(), pixelSize));
    if (!font) {
        // Logged once: without the font every text is skipped.
        fontFailed_ = true;
        Log::Error("Font not found: " + fontPath_ + " (" + TTF_GetError() + ")");
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font.get(), outline);
    return font.get();
}

void UiRenderer::EvictUnused() {
    // An entry last drawn in picture 10 is still kept in picture 130 and released at the end of
    // picture 131. If it is needed again, it is simply made anew.
    auto stale = [this](const auto& entry) { return entry.second.lastUsed + kEvictAfterDraws < drawCount_; };
    std::erase_if(textures_, stale);
    std::erase_if(texts_, stale);
}

}  // namespace engine
