/*
 * Keeps one process-wide table of parsed TrueType faces and turns text into pixel widths and
 * outlines that can be filled. Registration parses the bytes and publishes a Face, which stays
 * constant from then on. A Font looks its face up once, in its constructor, so a face must be
 * registered before the fonts that use it are made. Measuring and outlining then read the shared
 * Face without taking the table's lock.
 */
#include "gfx/font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace lumio::gfx {

// info holds pointers into the file data, so the Face shares ownership of bytes and keeps them
// alive for as long as a Font refers to it.
struct Font::Face {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The lock guards both members. Keys are lower case, and first is the fallback for names not in
// the map.
struct Registry {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const Font::Face>> faces;
    std::shared_ptr<const Font::Face> first;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::shared_ptr<const Font::Face> findFace(std::string_view face) {
    Registry& r = registry();
    std::lock_guard g(r.lock);
    auto it = r.faces.find(lower(face));
    return it != r.faces.end() ? it->second : r.first;
}

} // namespace

// Parsing happens before the lock is taken, so a failure leaves the table as it was. Registering a
// name again replaces its map entry, but first keeps the face it got originally, and existing
// Fonts keep theirs.
bool registerFontBytes(std::string_view face, std::shared_ptr<const std::vector<uint8_t>> ttf) {
    if (!ttf || ttf->empty()) return false;
    auto f = std::make_shared<Font::Face>();
    f->bytes = std::move(ttf);
    const unsigned char* data = f->bytes->data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, data, offset)) return false;
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    Registry& r = registry();
    std::lock_guard g(r.lock);
    r.faces[lower(face)] = f;
    if (!r.first) r.first = f;
    return true;
}

bool registerFontFile(std::string_view face, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
    // stb_truetype trusts the tables it is given; refuse what is plainly no font.
    if (bytes->size() < 12) return false;
    return registerFontBytes(face, bytes);
}

// Adding half the divisor before dividing magnitudes rounds halves away from zero. For (-11, 96,
// 72), 1056 + 36 = 1092, divided by 72 gives 15, and the sign makes it -15. A result outside int's
// range also gives -1.
int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * b;
    const int64_t q = (std::abs(p) + std::abs(int64_t(c)) / 2) / std::abs(int64_t(c));
    const int64_t r = ((p < 0) != (c < 0)) ? -q : q;
    return r > INT32_MAX || r < INT32_MIN ? -1 : int(r);
}

Font::Font(std::string_view face, int height) : face_(findFace(face)) {
    if (!face_) return;
    if (height == 0) height = -16;
    scale_ = height < 0 ? stbtt_ScaleForMappingEmToPixels(&face_->info, float(-height))
                        : stbtt_ScaleForPixelHeight(&face_->info, float(height));
    ascent_ = int(std::lround(face_->ascent * scale_));
    // stb_truetype reports the descent as a negative distance below the baseline, so the sign is
    // flipped to make height() a sum.
    descent_ = int(std::lround(-face_->descent * scale_));
}

Size Font::textExtent(std::string_view text) const {
    if (!face_) return {};
    int w = 0;
    for (unsigned char c : text) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, c, &advance, &bearing);
        // Rounding per character matches the pen steps in outline(), so the measured width is
        // exactly how far the pen travels there.
        w += int(std::lround(advance * scale_));
    }
    return {w, height()};
}

std::vector<std::vector<Region::PointF>> Font::outline(int x, int y, std::string_view text) const {
    std::vector<std::vector<Region::PointF>> figures;
    if (!face_) return figures;
    const double baseline = y + ascent_;
    int pen = x;
    // A byte is looked up directly as a code point, so 0xE9 means U+00E9 and multi-byte encodings
    // are not decoded.
    for (unsigned char c : text) {
        stbtt_vertex* v = nullptr;
        const int n = stbtt_GetCodepointShape(&face_->info, c, &v);
        // Glyphs are designed to be sampled at pixel centres, our fills sample
        // the integer points: half a pixel up and left makes them agree (and
        // brings the outline closest to GDI's text paths).
        auto map = [&](double gx, double gy) {
            return Region::PointF{pen + gx * scale_ - 0.5, baseline - gy * scale_ - 0.5};
        };
        // Enough steps that a curve at 400 points still looks round.
        const int steps = std::clamp(int(scale_ * 64), 2, 16);
        // The curve formulas start from the previous vertex, so last must be updated after each
        // vertex, moves included.
        Region::PointF last{};
        for (int i = 0; i < n; ++i) {
            const stbtt_vertex& e = v[i];
            const Region::PointF p = map(e.x, e.y);
            if (e.type == STBTT_vmove) {
                figures.emplace_back();
                figures.back().push_back(p);
            } else if (!figures.empty()) {
                auto& f = figures.back();
                if (e.type == STBTT_vline) {
                    f.push_back(p);
                } else if (e.type == STBTT_vcurve) {
                    const Region::PointF c1 = map(e.cx, e.cy);
                    for (int k = 1; k <= steps; ++k) {
                        const double t = double(k) / steps, u = 1 - t;
                        f.push_back({u * u * last.x + 2 * u * t * c1.x + t * t * p.x,
                                     u * u * last.y + 2 * u * t * c1.y + t * t * p.y});
                    }
                } else if (e.type == STBTT_vcubic) {
                    const Region::PointF c1 = map(e.cx, e.cy), c2 = map(e.cx1, e.cy1);
                    for (int k = 1; k <= steps; ++k) {
                        const double t = double(k) / steps, u = 1 - t;
                        f.push_back({u * u * u * last.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p.x,
                                     u * u * u * last.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p.y});
                    }
                }
            }
            last = p;
        }
        stbtt_FreeShape(&face_->info, v);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&face_->info, c, &advance, &bearing);
        // A space has no vertices but still moves the pen.
        pen += int(std::lround(advance * scale_));
    }
    // Drop the closing point that repeats the first.
    for (auto& f : figures)
        if (f.size() > 1 && f.front().x == f.back().x && f.front().y == f.back().y) f.pop_back();
    std::erase_if(figures, [](const auto& f) { return f.size() < 3; });
    return figures;
}

} // namespace lumio::gfx
