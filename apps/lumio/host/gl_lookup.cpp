/*
 * Draws an 8-bit frame with OpenGL by looking its values up in a 256-texel colour texture, then
 * puts overlay pictures on top and swaps. create() makes the context, loads the entry points and
 * lets build() set up shaders and textures. After that the object relies on GL state that stays
 * put: the frame on texture unit 0, the colours on unit 1, overlays on a third unit, and the
 * frame's program in use between calls. resize() must succeed before uploadFrame(), and uploads
 * show only at the next draw().
 */
#include "apps/lumio/host/gl_lookup.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>

namespace lumio {

// Every entry point through SDL_GL_GetProcAddress, so nothing links libGL and
// the path without OpenGL loads none of it.
struct GlLookup::Api {
// The first form takes the pointer type from the header's own prototype; decltype does not
// evaluate it, so no link to the function arises. The second names the type for functions newer
// than the basic header's.
#define LUMIO_GL_1(name) decltype(&gl##name) name = nullptr;
#define LUMIO_GL_2(name, type) type name = nullptr;
    LUMIO_GL_1(GetString)
    LUMIO_GL_1(GetError)
    LUMIO_GL_1(Viewport)
    LUMIO_GL_1(GenTextures)
    LUMIO_GL_1(DeleteTextures)
    LUMIO_GL_1(BindTexture)
    LUMIO_GL_1(TexParameteri)
    LUMIO_GL_1(TexImage2D)
    LUMIO_GL_1(TexSubImage2D)
    LUMIO_GL_1(PixelStorei)
    LUMIO_GL_1(DrawArrays)
    LUMIO_GL_1(Disable)
    LUMIO_GL_1(ClearColor)
    LUMIO_GL_1(Clear)
    LUMIO_GL_2(ActiveTexture, PFNGLACTIVETEXTUREPROC)
    LUMIO_GL_2(CreateShader, PFNGLCREATESHADERPROC)
    LUMIO_GL_2(ShaderSource, PFNGLSHADERSOURCEPROC)
    LUMIO_GL_2(CompileShader, PFNGLCOMPILESHADERPROC)
    LUMIO_GL_2(GetShaderiv, PFNGLGETSHADERIVPROC)
    LUMIO_GL_2(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)
    LUMIO_GL_2(DeleteShader, PFNGLDELETESHADERPROC)
    LUMIO_GL_2(CreateProgram, PFNGLCREATEPROGRAMPROC)
    LUMIO_GL_2(AttachShader, PFNGLATTACHSHADERPROC)
    LUMIO_GL_2(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)
    LUMIO_GL_2(LinkProgram, PFNGLLINKPROGRAMPROC)
    LUMIO_GL_2(GetProgramiv, PFNGLGETPROGRAMIVPROC)
    LUMIO_GL_2(UseProgram, PFNGLUSEPROGRAMPROC)
    LUMIO_GL_2(DeleteProgram, PFNGLDELETEPROGRAMPROC)
    LUMIO_GL_2(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)
    LUMIO_GL_2(Uniform1i, PFNGLUNIFORM1IPROC)
    LUMIO_GL_2(Uniform4f, PFNGLUNIFORM4FPROC)
    LUMIO_GL_2(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)
    LUMIO_GL_2(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)
#undef LUMIO_GL_1
#undef LUMIO_GL_2

    bool load() {
        // Needs a current context. Every name is looked up even after one is missing; the result
        // is true only when all were found.
        bool all = true;
        auto get = [&all](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
            all = all && fn != nullptr;
        };
// Stringises the member's name, so GetString is looked up as "glGetString".
#define LUMIO_GET(name) get(name, "gl" #name);
        LUMIO_GET(GetString) LUMIO_GET(GetError) LUMIO_GET(Viewport) LUMIO_GET(GenTextures)
        LUMIO_GET(DeleteTextures) LUMIO_GET(BindTexture) LUMIO_GET(TexParameteri) LUMIO_GET(TexImage2D)
        LUMIO_GET(TexSubImage2D) LUMIO_GET(PixelStorei) LUMIO_GET(DrawArrays) LUMIO_GET(Disable)
        LUMIO_GET(ClearColor) LUMIO_GET(Clear)
        LUMIO_GET(ActiveTexture) LUMIO_GET(CreateShader) LUMIO_GET(ShaderSource) LUMIO_GET(CompileShader)
        LUMIO_GET(GetShaderiv) LUMIO_GET(GetShaderInfoLog) LUMIO_GET(DeleteShader) LUMIO_GET(CreateProgram)
        LUMIO_GET(AttachShader) LUMIO_GET(BindAttribLocation) LUMIO_GET(LinkProgram) LUMIO_GET(GetProgramiv)
        LUMIO_GET(UseProgram) LUMIO_GET(DeleteProgram) LUMIO_GET(GetUniformLocation) LUMIO_GET(Uniform1i) LUMIO_GET(Uniform4f)
        LUMIO_GET(EnableVertexAttribArray) LUMIO_GET(VertexAttribPointer)
#undef LUMIO_GET
        return all;
    }
};

namespace {

// A quad over the whole viewport; uv (0, 0) is the frame's top-left pixel,
// which is the texture's first row.
const char* const kVertexShader = R"(#version 110
attribute vec2 corner;
varying vec2 uv;
void main() {
    uv = corner;
    gl_Position = vec4(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0, 0.0, 1.0);
}
)";

// Value v (stored as v / 255) names colour texel v, sampled at its centre.
const char* const kFragmentShader = R"(#version 110
uniform sampler2D frame;
uniform sampler2D colours;
varying vec2 uv;
void main() {
    float v = texture2D(frame, uv).r;
    gl_FragColor = vec4(texture2D(colours, vec2((v * 255.0 + 0.5) / 256.0, 0.5)).rgb, 1.0);
}
)";

// An overlay's quad: `place` is its left, top, right and bottom as fractions
// of the frame; its texture's first row is its top.
const char* const kPictureVertexShader = R"(#version 110
attribute vec2 corner;
uniform vec4 place;
varying vec2 uv;
void main() {
    uv = corner;
    vec2 at = mix(place.xy, place.zw, corner);
    gl_Position = vec4(at.x * 2.0 - 1.0, 1.0 - at.y * 2.0, 0.0, 1.0);
}
)";

// Alpha is set to 1 because the fourth byte of the pixels carries no opacity here.
const char* const kPictureFragmentShader = R"(#version 110
uniform sampler2D picture;
varying vec2 uv;
void main() {
    gl_FragColor = vec4(texture2D(picture, uv).rgb, 1.0);
}
)";

// Top left, top right, bottom left, bottom right: the order a triangle strip needs. GL keeps only
// the pointer and reads the array at each draw, so it must have static storage.
constexpr GLfloat kCorners[] = {0, 0, 1, 0, 0, 1, 1, 1};
// The overlays' textures are on their own unit, so the frame's stay bound.
constexpr int kPictureUnit = 2;

// For the texture bound: whole texels, nothing from beyond its edges.
void nearestAndClamped(GlLookup::Api& gl) {
    // The default minifying filter wants mipmaps, and without them the texture would be
    // incomplete. Blending neighbours would also be wrong for the frame, whose values are indices:
    // between 10 and 20 it would invent colour 15.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

// Each failure returns null with `error` filled, and the half-built object's destructor releases
// whatever was made so far.
std::unique_ptr<GlLookup> GlLookup::create(SDL_Window* window, std::string& error) {
    std::unique_ptr<GlLookup> g(new GlLookup());
    g->window_ = window;
    g->context_ = SDL_GL_CreateContext(window);
    if (!g->context_) {
        error = std::string("no OpenGL context: ") + SDL_GetError();
        return nullptr;
    }
    // Loaded only now because looking up GL functions needs the context that was just made
    // current.
    g->gl_ = std::make_unique<Api>();
    if (!g->gl_->load()) {
        error = "the OpenGL driver lacks OpenGL 2 shaders";
        return nullptr;
    }
    const auto* name = reinterpret_cast<const char*>(g->gl_->GetString(GL_RENDERER));
    g->renderer_ = name ? name : "";
    if (!g->build(error)) return nullptr;
    // Presents are paced to the screen; where the driver waits for the
    // vertical blank, the swap does it exactly.
    SDL_GL_SetSwapInterval(1);
    return g;
}

GlLookup::~GlLookup() {
    // Also runs after a failed create(), so the context, the table and the loaded pointers may be
    // absent, and ids still 0 are skipped. The context goes last because the deletions need it.
    if (context_ && gl_ && gl_->DeleteTextures) {
        if (frameTexture_) gl_->DeleteTextures(1, &frameTexture_);
        if (colourTexture_) gl_->DeleteTextures(1, &colourTexture_);
        if (program_) gl_->DeleteProgram(program_);
        if (pictureProgram_) gl_->DeleteProgram(pictureProgram_);
        dropOverlays();
    }
    if (context_) SDL_GL_DeleteContext(context_);
}

bool GlLookup::software() const {
    // Lower-cased first, so "Software Rasterizer" matches "software". An empty name counts as
    // hardware.
    std::string r = renderer_;
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

// Returns 0 with `error` filled on failure, leaving no shader or program behind.
unsigned GlLookup::linkProgram(const char* vertex, const char* fragment, std::string& error) {
    Api& gl = *gl_;
    auto compile = [&](GLenum type, const char* source) -> GLuint {
        const GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &source, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zeroed and passed one byte short, so the text is terminated even if the driver
            // writes nothing.
            char log[512] = {};
            gl.GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
            error = std::string("the OpenGL shader does not compile: ") + log;
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!fs) {
        if (vs) gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Must come before linking, which is when the binding takes effect. Both programs use location
    // 0, so the one vertex array set in build() serves both.
    gl.BindAttribLocation(program, 0, "corner");
    gl.LinkProgram(program);
    // GL only marks attached shaders for deletion; they live until their program is deleted.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        error = "the OpenGL shaders do not link";
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlLookup::build(std::string& error) {
    Api& gl = *gl_;
    // When the overlay program fails, the frame's is not tried and stays 0, so the single test
    // below covers both.
    pictureProgram_ = linkProgram(kPictureVertexShader, kPictureFragmentShader, error);
    program_ = pictureProgram_ ? linkProgram(kVertexShader, kFragmentShader, error) : 0;
    if (!program_) return false;
    // Uniforms go to the program in use, so each is selected before its samplers are set. The
    // frame's comes second because draw() expects to find it selected.
    gl.UseProgram(pictureProgram_);
    gl.Uniform1i(gl.GetUniformLocation(pictureProgram_, "picture"), kPictureUnit);
    placeUniform_ = gl.GetUniformLocation(pictureProgram_, "place");
    gl.UseProgram(program_);
    gl.Uniform1i(gl.GetUniformLocation(program_, "frame"), 0);
    gl.Uniform1i(gl.GetUniformLocation(program_, "colours"), 1);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    // Blending or dithering would change the looked-up colours, which must reach the screen
    // exactly.
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DITHER);

    GLuint textures[2] = {0, 0};
    gl.GenTextures(2, textures);
    frameTexture_ = textures[0];
    colourTexture_ = textures[1];
    // These bindings last as long as the object, so uploads only have to select the unit. The loop
    // ends on unit 1, which makes the allocation below the colour texture's.
    for (int unit = 0; unit < 2; ++unit) {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, textures[unit]);
        nearestAndClamped(gl);
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Rows are 4-byte aligned; their length is given with each upload.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL holds an error until it is read, so one test covers all the calls above.
    if (gl.GetError() != GL_NO_ERROR) {
        error = "the OpenGL driver refused the textures";
        return false;
    }
    return true;
}

bool GlLookup::resize(int width, int height) {
    if (width == width_ && height == height_) return true;
    Api& gl = *gl_;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, frameTexture_);
    // A luminance texel comes back with its value in red, which is the channel the shader reads.
    // The contents are undefined until uploadFrame().
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, width, height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, nullptr);
    if (gl.GetError() != GL_NO_ERROR) return false;
    // Stored only after success, so a refused size is tried again on the next call.
    width_ = width;
    height_ = height;
    return true;
}

void GlLookup::uploadFrame(const uint8_t* pixels, int stride) {
    Api& gl = *gl_;
    gl.ActiveTexture(GL_TEXTURE0);
    // One byte per pixel makes the stride in bytes also the row length in pixels. It must be a
    // multiple of 4, since GL rounds rows up to the alignment: with width 641 and stride 644, row
    // 1 starts at byte 644.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, stride);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlLookup::uploadColours(const gfx::ColourTable& colours) {
    Api& gl = *gl_;
    gl.ActiveTexture(GL_TEXTURE1);
    // 0x00RRGGBB in memory is blue, green, red, then the spare byte.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_BGRA, GL_UNSIGNED_BYTE, colours.data());
}

void GlLookup::dropOverlays() {
    // Texture names are plain numbers that GL does not free by itself, so they are deleted before
    // the list forgets them.
    for (const Picture& p : pictures_) gl_->DeleteTextures(1, &p.texture);
    pictures_.clear();
}

void GlLookup::setOverlays(std::span<const ScreenOverlay> overlays) {
    Api& gl = *gl_;
    // The new set replaces the old one; an empty span just removes the overlays.
    dropOverlays();
    gl.ActiveTexture(GL_TEXTURE0 + kPictureUnit);
    for (const ScreenOverlay& o : overlays) {
        if (o.width <= 0 || o.height <= 0 || !o.pixels) continue;
        Picture p;
        gl.GenTextures(1, &p.texture);
        gl.BindTexture(GL_TEXTURE_2D, p.texture);
        nearestAndClamped(gl);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, o.width);
        // GL copies the pixels during this call, so the caller may free them afterwards. Rows are
        // read as packed, `width` pixels each.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, o.width, o.height, 0, GL_BGRA, GL_UNSIGNED_BYTE, o.pixels);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Kept in frame pixels; draw() divides by the frame size in force at that time.
        p.place = gfx::rectFrom(o.origin.x, o.origin.y, o.width, o.height);
        pictures_.push_back(p);
    }
}

void GlLookup::clear() {
    gl_->ClearColor(0, 0, 0, 1);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    // Swaps by itself, so black shows without a frame having been uploaded.
    SDL_GL_SwapWindow(window_);
}

void GlLookup::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlLookup::draw() {
    int w = 0, h = 0;
    drawableSize(w, h);
    Api& gl = *gl_;
    // Set on every draw because the window may have changed size since the last one.
    gl.Viewport(0, 0, w, h);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!pictures_.empty() && width_ > 0 && height_ > 0) {
        // In fractions of the frame, which fills the drawable.
        gl.UseProgram(pictureProgram_);
        gl.ActiveTexture(GL_TEXTURE0 + kPictureUnit);
        const float fw = static_cast<float>(width_), fh = static_cast<float>(height_);
        // Drawn in list order, so a later overlay covers an earlier one.
        for (const Picture& p : pictures_) {
            gl.BindTexture(GL_TEXTURE_2D, p.texture);
            // In a 640 x 480 frame, a box from x 160 to 480 gives 0.25 and 0.75, which the shader
            // turns into -0.5 and 0.5. A top of 120 gives 0.25 and lands at y = 0.5, as GL's y
            // points up.
            gl.Uniform4f(placeUniform_, static_cast<float>(p.place.left) / fw, static_cast<float>(p.place.top) / fh,
                         static_cast<float>(p.place.right) / fw, static_cast<float>(p.place.bottom) / fh);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // The next draw() starts with the frame and does not select its program itself.
        gl.UseProgram(program_);
    }
    SDL_GL_SwapWindow(window_);
}

} // namespace lumio
