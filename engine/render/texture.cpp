// Texture loading (stb_image, PNG only), solid colours, GL upload on demand, and sprite atlases.
#include "engine/render/texture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

// Only the PNG decoder is built: every other format's decoder is code that outside files could
// reach (Debian's stb_image 2.27 writes out of bounds on a crafted JPEG's Huffman table).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
// stb_image falls back to its own larger limit unless this is defined before the include below, so
// the order matters. With it, the decoder refuses any picture wider or taller than this.
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>

#include "engine/core/file_read.h"
#include "engine/core/json_text.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_generation.h"

namespace engine {

static_assert(Texture::kMaxSide == STBI_MAX_DIMENSIONS, "the decoder's own bound is the textures' bound");

namespace {
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The size test comes first, so `substr` is never given a start past the end; bytes too short to
// hold the magic simply do not match.
bool StartsWith(const std::string& bytes, std::string_view magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() && std::string_view(bytes).substr(at, magic.size()) == magic;
}

// What a picture that is not a PNG is, when it is a format people save by mistake.
const char* OtherFormat(const std::string& b) {
    using namespace std::string_view_literals;
    if (StartsWith(b, "\xff\xd8\xff"sv)) return "a JPEG";
    if (StartsWith(b, "GIF87a"sv) || StartsWith(b, "GIF89a"sv)) return "a GIF";
    if (StartsWith(b, "BM"sv)) return "a BMP";
    if (StartsWith(b, "8BPS"sv)) return "a Photoshop (PSD)";
    if (StartsWith(b, "#?RADIANCE"sv) || StartsWith(b, "#?RGBE"sv)) return "an HDR";
    // RIFF is a container that other kinds of file share, so the format's own tag at byte 8, after
    // the four size bytes, has to match too.
    if (StartsWith(b, "RIFF"sv) && StartsWith(b, "WEBP"sv, 8)) return "a WebP";
    // The `sv` suffix keeps the zero byte inside each literal, making all four bytes count; as a
    // plain C string "MM\0*" would end after "MM".
    if (StartsWith(b, "II*\0"sv) || StartsWith(b, "MM\0*"sv)) return "a TIFF";
    if (StartsWith(b, "qoif"sv)) return "a QOI";
    return nullptr;
}

// The caller must have checked that `at + 3` lies inside the string. Each byte goes through
// `uint8_t` first because `char` may be signed, and a byte such as 0x89 would then spread ones
// over the higher bits. The bytes 00 00 01 00 give 256.
uint32_t BigEndian32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}
}  // namespace

namespace render_detail {
namespace {
uint32_t g_generation = 1;
// Each texture constructed takes the next number, so one allocated at the address of a destroyed
// texture can still be told from it.
uint64_t g_nextTextureSerial = 1;
}
uint32_t GpuGeneration() { return g_generation; }
// Raising the count makes the GL names held by existing textures stale at once, with no list of
// textures to walk: each one compares its own generation in `GpuHandle` and in its destructor.
void NextGpuGeneration() { ++g_generation; }
}  // namespace render_detail

// Pixels are taken as four bytes each. The resize cuts a buffer that is too long and pads a short
// one with transparent black, so the upload never reads past its end.
Texture::Texture(std::string name, int width, int height, std::vector<uint8_t> pixels,
                 TextureFilter filter, TextureWrap wrap)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)),
      filter_(filter), wrap_(wrap), serial_(render_detail::g_nextTextureSerial++) {
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
}

// When a handle is still live, the context that made it must be current here.
Texture::~Texture() {
    // A name from an older context is not ours to delete any more.
    if (handle_ != 0 && generation_ == render_detail::GpuGeneration()) glDeleteTextures(1, &handle_);
}

// Looks at the first 24 bytes only and decodes nothing, so a picture of unacceptable size is
// turned down before memory is spent on its pixels. `width` and `height` must not be null and are
// written only on success; `error` may be null.
bool Texture::ReadPngSize(const std::string& bytes, int* width, int* height, std::string* error) {
    const auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        if (const char* other = OtherFormat(bytes))
            return fail(std::string("not a readable PNG image: it is ") + other +
                        " image, and pictures are PNG files only");
        return fail("not a readable PNG image: it does not begin with the PNG signature");
    }
    // The first chunk is the header: length 13, "IHDR", then the width and the height.
    constexpr size_t kHeaderEnd = 8 + 8 + 8;
    // The offsets follow the 8 signature bytes: chunk length at 8, chunk type at 12, width at 16,
    // height at 20. The length check in front keeps all four reads inside the string.
    if (bytes.size() < kHeaderEnd || BigEndian32(bytes, 8) != 13 || !StartsWith(bytes, "IHDR", 12))
        return fail("not a readable PNG image: its header (IHDR) is missing or cut short");
    const uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
    if (w == 0 || h == 0) return fail("not a readable PNG image: its header gives a size of 0 pixels");
    // Compared while still unsigned: a width of 0x80000000 is refused here, where a cast to `int`
    // first could turn it negative and let it pass.
    if (w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide))
        return fail("the PNG image is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels; a picture may be at most " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
    *width = int(w);
    *height = int(h);
    return true;
}

std::unique_ptr<Texture> Texture::FromPng(std::string name, const std::string& bytes, std::string* error,
                                          TextureWrap wrap) {
    int headerW = 0, headerH = 0;
    if (!ReadPngSize(bytes, &headerW, &headerH, error)) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the row size below can count
    // on four bytes a pixel; `n` receives the file's own channel count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // Frees the decoder's buffer on every way out from here, including an exception from the
    // vector's allocation.
    struct Freer {
        stbi_uc* p;
        ~Freer() { stbi_image_free(p); }
    } freer{data};
    if (w != headerW || h != headerH) {  // cannot be, unless the decoder reads another header
        if (error) *error = "not a readable PNG image: it decodes to another size than its header gives";
        return nullptr;
    }
    // stb gives the top row first; the renderer keeps the bottom row first.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    const size_t row = size_t(w) * 4;
    // With a height of 3, source row 0 lands in row 2, row 1 stays in place and row 2 lands in row
    // 0.
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(h - 1 - y) * row], data + size_t(y) * row, row);
    return std::make_unique<Texture>(std::move(name), w, h, std::move(pixels), TextureFilter::Linear, wrap);
}

std::unique_ptr<Texture> Texture::Load(const std::string& path, std::string* error, TextureWrap wrap) {
    // Read as a regular file of sane size first: a FIFO or a device would block or never end.
    std::string bytes, problem;
    if (!ReadRegularFile(path, kMaxFileBytes, &bytes, &problem)) {
        if (error) *error = path + ": " + problem;
        return nullptr;
    }
    // The texture is named after the file without folder or extension: "art/road.png" becomes
    // "road".
    auto texture = FromPng(std::filesystem::path(path).stem().string(), bytes, &problem, wrap);
    if (!texture && error) *error = path + ": " + problem;
    return texture;
}

// The constructor sizes its buffer at four bytes a pixel, so the texture starts out as 0 x 0 and
// gets its coverage through `SetPixels`. The flag has to be set before that call, which then keeps
// one byte a pixel: 8 bytes for a 4 x 2 texture.
std::unique_ptr<Texture> Texture::Alpha(std::string name, int w, int h, std::vector<uint8_t> coverage) {
    auto t = std::make_unique<Texture>(std::move(name), 0, 0, std::vector<uint8_t>{});
    t->alphaOnly_ = true;
    t->SetPixels(w, h, std::move(coverage));
    return t;
}

std::unique_ptr<Texture> Texture::Solid(std::string name, const Color& c) {
    // Clamps before converting, since a float outside the byte's range has no defined result, and
    // adds a half to round to nearest: 0.5 gives 128.
    auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i) {
        pixels.push_back(channel(c.r));
        pixels.push_back(channel(c.g));
        pixels.push_back(channel(c.b));
        pixels.push_back(channel(c.a));
    }
    return std::make_unique<Texture>(std::move(name), 2, 2, std::move(pixels), TextureFilter::Nearest);
}

// Makes no GL call. The raised revision tells the next `GpuHandle` that the uploaded copy is out
// of date, and the texture keeps its GL name.
void Texture::SetPixels(int width, int height, std::vector<uint8_t> pixels) {
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    pixels_.resize(size_t(width_) * size_t(height_) * (alphaOnly_ ? 1 : 4), 0);
    ++revision_;
}

// Uploads lazily, so it needs a current context even though it is const. Only the upload path
// binds the texture, to whichever unit is active; a caller must not count on the binding after an
// early return.
unsigned Texture::GpuHandle() const {
    const uint32_t gen = render_detail::GpuGeneration();
    // The old name is dropped without being deleted, because in the new context the same number
    // may belong to another object.
    if (generation_ != gen) {
        handle_ = 0;
        uploadedRevision_ = 0;
        generation_ = gen;
    }
    if (handle_ != 0 && uploadedRevision_ == revision_) return handle_;
    if (handle_ == 0) glGenTextures(1, &handle_);
    glBindTexture(GL_TEXTURE_2D, handle_);
    // GL expects rows padded to 4 bytes by default. A single-channel texture 5 pixels wide would
    // then be read as 8 bytes a row, skewing the image and running past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Alpha-only textures are single-channel red; the stream shader reads them as coverage.
    glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly_ ? GL_R8 : GL_RGBA8, width_, height_, 0, alphaOnly_ ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels_.empty() ? nullptr : pixels_.data());
    const bool linear = filter_ == TextureFilter::Linear;
    // Mipmaps only for repeating (world) textures; UI and glyph atlases are drawn near 1:1.
    const bool mips = linear && wrap_ == TextureWrap::Repeat;
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // The minifying filter must be set even without mipmaps: GL's default expects them, and a
    // texture lacking them would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mips ? GL_LINEAR_MIPMAP_LINEAR : (linear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    uploadedRevision_ = revision_;
    return handle_;
}

// Members are initialised in the order the class declares them, so `owned_` must stay declared
// before `texture_`, which reads it.
SpriteAtlas::SpriteAtlas(std::unique_ptr<Texture> owned) : owned_(std::move(owned)), texture_(owned_.get()) {}

void SpriteAtlas::Add(const std::string& name, const Vec4& r) {
    Sprite s;
    s.name = name;
    s.texture = texture_;
    s.pixelRect = r;
    // Without a texture the divisor is 1, so the coordinates stay in pixels instead of dividing by
    // zero.
    const float w = float(texture_ ? texture_->Width() : 1);
    const float h = float(texture_ ? texture_->Height() : 1);
    // The rectangle counts from the top-left corner while texture rows start at the bottom, so v
    // is flipped. In a 100 x 200 texture, (10, 20, 30, 40) gives u from 0.1 to 0.4 and v from 0.7
    // to 0.9.
    s.uv = {r.x / w, 1.0f - (r.y + r.w) / h, (r.x + r.z) / w, 1.0f - r.y / h};
    // A name added twice keeps the later sprite.
    sprites_[name] = std::move(s);
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : &it->second;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& jsonPath, std::string* error) {
    std::string text, problem;
    if (!ReadRegularFile(jsonPath, 1024 * 1024, &text, &problem)) {
        if (error) *error = jsonPath + ": " + problem;
        return nullptr;
    }
    const auto dir = std::filesystem::path(jsonPath).parent_path();
    std::unique_ptr<Texture> picture;
    // The callback parks the picture in `picture`, outside the lambda, because `FromJson` works
    // with a plain pointer and the texture must outlive the call.
    auto atlas = FromJson(jsonPath, text, [&](const std::string& file, std::string* why) -> const Texture* {
        picture = Texture::Load((dir / file).string(), why);
        return picture.get();
    }, error);
    // Moving the owner does not move the texture itself, so the pointers already stored in the
    // sprites stay good. If parsing failed, the picture is freed on return.
    if (atlas) atlas->owned_ = std::move(picture);
    return atlas;
}

// The picture is opened only once its name and the presence of a sprites object have been checked.
// The texture that `openPicture` returns must outlive the atlas, or be handed to it afterwards as
// `Load` does. One bad sprite fails the whole atlas.
std::unique_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& fileForErrors, const std::string& text,
                                                   const PictureOpener& openPicture, std::string* error) {
    // Messages carry the place in the JSON, for example "atlas.json:/sprites/tree/2: expected a
    // number" when the width is not one.
    auto fail = [&](const std::string& where, const std::string& msg) -> std::unique_ptr<SpriteAtlas> {
        if (error) *error = fileForErrors + (where.empty() ? "" : ":" + where) + ": " + msg;
        return nullptr;
    };
    nlohmann::json j;
    JsonTextError jsonError;
    if (!ParseJsonText(text, &j, &jsonError)) return fail(jsonError.path == "$" ? "" : jsonError.path, jsonError.message);
    if (!j.is_object()) return fail("", "expected an object");
    // The picture lies beside the atlas: a bare file name, so that it cannot lead elsewhere.
    const std::string file = j.contains("texture") && j["texture"].is_string() ? j["texture"].get<std::string>() : "";
    if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos)
        return fail("/texture", "expected a file name beside the atlas, such as \"atlas.png\"");
    if (!j.contains("sprites") || !j["sprites"].is_object()) return fail("/sprites", "expected an object");
    std::string texError;
    const Texture* tex = openPicture(file, &texError);
    if (!tex) return fail("/texture", texError);
    auto atlas = std::make_unique<SpriteAtlas>(tex);
    const int tw = tex->Width(), th = tex->Height();
    for (auto& [name, rect] : j["sprites"].items()) {
        const std::string where = "/sprites/" + name;
        if (!rect.is_array() || rect.size() != 4) return fail(where, "expected [x, y, w, h]");
        float v[4];
        for (int i = 0; i < 4; ++i) {
            if (!rect[i].is_number()) return fail(where + "/" + std::to_string(i), "expected a number");
            v[i] = rect[i].get<float>();
        }
        // A rectangle may touch the edges but not cross them: x 96 with width 32 fits a texture
        // 128 wide, x 97 does not. Zero width or height is refused as well.
        if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > tw || v[1] + v[3] > th)
            return fail(where, "rectangle lies outside the " + std::to_string(tw) + "x" +
                                   std::to_string(th) + " texture");
        atlas->Add(name, {v[0], v[1], v[2], v[3]});
    }
    return atlas;
}

}  // namespace engine
