#include "zdm/measure/font_measure.h"

#include "line_breaks.h"

#include "font_libraries.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zdm::measure {

namespace {

// The font libraries, once a face has opened them.
const FontLibraries& lib() {
    return *fontLibraries(nullptr);
}

// Lengths are kept as the diagram keeps them: 1/64 pixels in an int.
using Fixed = std::int64_t;
constexpr Fixed kPixel = 64;

Fixed roundToPixel(Fixed v) {
    return (v + 32) & ~Fixed(63);
}
Fixed ceilToPixel(Fixed v) {
    return (v + 63) & ~Fixed(63);
}
int wholePixels(Fixed v) {
    return int(roundToPixel(v) / kPixel);
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0f : extra == 1 ? b & 0x1f : b;
        if (b >= 0x80 && b < 0xc0) c = 0xfffd, extra = 0;
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
        out.push_back(c);
    }
    return out;
}

// The face as fontconfig finds it for a family the diagram asks for: the family itself when
// it is installed, else the first of the families that fontconfig puts in its place (sans
// serif ones first), and of that family the style nearest the weight.
struct Match {
    std::string file, family;
    int index = 0;
};

// fontconfig's configuration and font list, loaded once and let go at the end of the process;
// the library's default configuration stays the drawing library's, in a program that has one.
FcConfig* configuration() {
    static const struct Held {
        FcConfig* config = lib().FcInitLoadConfigAndFonts();
        ~Held() {
            if (config) lib().FcConfigDestroy(config);
        }
    } held;
    return held.config;
}

std::string stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (lib().FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

std::string substituteFamily(const std::string& family) {
    FcPattern* pattern = lib().FcPatternCreate();
    lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    lib().FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcValue generic;
    generic.type = FcTypeString;
    generic.u.s = reinterpret_cast<const FcChar8*>("sans-serif");
    lib().FcPatternAddWeak(pattern, FC_FAMILY, generic, FcTrue);
    lib().FcConfigSubstitute(configuration(), pattern, FcMatchPattern);
    lib().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = lib().FcFontSort(configuration(), pattern, FcFalse, nullptr, &result);
    lib().FcPatternDestroy(pattern);
    std::string first;
    if (set) {
        for (int i = 0; i < set->nfont && first.empty(); ++i)
            first = stringOf(set->fonts[i], FC_FAMILY);
        lib().FcFontSetDestroy(set);
    }
    return first;
}

bool familyInstalled(const std::string& family) {
    FcPattern* pattern = lib().FcPatternCreate();
    lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = lib().FcObjectSetCreate();
    lib().FcObjectSetAdd(objects, FC_FAMILY);
    FcFontSet* set = lib().FcFontList(configuration(), pattern, objects);
    const bool found = set && set->nfont > 0;
    if (set) lib().FcFontSetDestroy(set);
    lib().FcObjectSetDestroy(objects);
    lib().FcPatternDestroy(pattern);
    return found;
}

bool matchFace(const FontRequest& request, Match& match) {
    const bool installed = configuration() && familyInstalled(request.family);
    if (!installed && !request.stand_in.empty() && ::access(request.stand_in.c_str(), R_OK) == 0) {
        match.file = request.stand_in; // its family comes from the face itself
        return true;
    }
    if (!configuration()) return false;
    const std::string family = installed ? request.family : substituteFamily(request.family);
    if (family.empty()) return false;
    FcPattern* pattern = lib().FcPatternCreate();
    lib().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    lib().FcPatternAddInteger(pattern, FC_WEIGHT,
                              request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    lib().FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    lib().FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    lib().FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixel_size);
    lib().FcConfigSubstitute(configuration(), pattern, FcMatchPattern);
    lib().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = lib().FcFontMatch(configuration(), pattern, &result);
    lib().FcPatternDestroy(pattern);
    if (!found) return false;
    match.file = stringOf(found, FC_FILE);
    match.family = stringOf(found, FC_FAMILY);
    lib().FcPatternGetInteger(found, FC_INDEX, 0, &match.index);
    lib().FcPatternDestroy(found);
    return !match.file.empty();
}

} // namespace

struct FontMeasure::Face {
    std::string file, family;
    int pixel_size = 11;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr; // one for every run shaped
    Fixed ascent = 0, descent = 0, leading = 0;
    Fixed min_right_bearing = 0; // the font's most negative right side bearing, or 0
    mutable std::unordered_map<hb_codepoint_t, Fixed> advances;
    mutable std::unordered_map<hb_codepoint_t, Fixed> right_bearings;
    // Widths of whole texts: boxes repeat their rows ("ID:  INTEGER") from table to table.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;

    ~Face() {
        if (buffer) lib().hb_buffer_destroy(buffer);
        if (font) lib().hb_font_destroy(font);
        if (face) lib().FT_Done_Face(face);
        if (library) lib().FT_Done_FreeType(library);
    }

    // The unhinted advance of a glyph, as FreeType scales it, in 1/64 pixels.
    Fixed advance(hb_codepoint_t glyph) const {
        const auto it = advances.find(glyph);
        if (it != advances.end()) return it->second;
        Fixed value = 0;
        if (lib().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
            value = face->glyph->linearHoriAdvance >> 10;
        advances.emplace(glyph, value);
        return value;
    }

    // How far the ink of a glyph, hinted, reaches past its rounded advance: 0 or negative.
    Fixed rightBearing(hb_codepoint_t glyph) const {
        const auto it = right_bearings.find(glyph);
        if (it != right_bearings.end()) return it->second;
        Fixed value = 0;
        if (lib().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            const Fixed advance = roundToPixel(face->glyph->advance.x);
            const Fixed right = ceilToPixel(m.horiBearingX + m.width);
            value = std::min<Fixed>(advance - right, 0);
        }
        right_bearings.emplace(glyph, value);
        return value;
    }

    // Height metrics of the font tables, scaled to the pixel size and cut to 1/64 pixels.
    Fixed scaled(int units) const {
        return Fixed(units) * pixel_size * kPixel / face->units_per_EM;
    }
    void readHeights() {
        if (const auto* hhea =
                static_cast<TT_HoriHeader*>(lib().FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
            if (hhea->Ascender != 0 || hhea->Descender != 0) {
                ascent = scaled(hhea->Ascender);
                descent = -scaled(hhea->Descender);
                leading = scaled(hhea->Line_Gap);
            }
            min_right_bearing = std::min<Fixed>(0, scaled(hhea->min_Right_Side_Bearing));
        }
        const auto* os2 = static_cast<TT_OS2*>(lib().FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (!os2 || os2->version == 0xffff) return;
        constexpr unsigned kUseTypoMetrics = 0x80;
        if (os2->fsSelection & kUseTypoMetrics) {
            if (os2->sTypoAscender == 0 && os2->sTypoDescender == 0) return;
            ascent = scaled(os2->sTypoAscender);
            descent = -scaled(os2->sTypoDescender);
            leading = scaled(os2->sTypoLineGap);
        } else {
            if (os2->usWinAscent == 0 && os2->usWinDescent == 0) return;
            ascent = scaled(os2->usWinAscent);
            descent = scaled(os2->usWinDescent);
            leading = 0;
        }
    }
};

namespace {

hb_position_t glyphAdvance(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
    return hb_position_t(static_cast<const FontMeasure::Face*>(data)->advance(glyph));
}

hb_font_funcs_t* advanceFuncs() {
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = lib().hb_font_funcs_create();
        lib().hb_font_funcs_set_glyph_h_advance_func(f, glyphAdvance, nullptr, nullptr);
        lib().hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// A run of text shaped in one script, as the diagram shapes it: the advances of each
// character's glyphs (all on the first character of a cluster) and its first glyph.
struct Shaped {
    std::vector<Fixed> advance;
    std::vector<hb_codepoint_t> glyph;
};

// The script of an ASCII character, as the Unicode character database gives it: the letters
// are Latin, everything else is common to all scripts.
hb_script_t asciiScript(char32_t c) {
    const char32_t letter = c | 0x20;
    return letter >= U'a' && letter <= U'z' ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
}

// The script of each character, the common ones (digits, punctuation, blanks) taking the
// script of the text around them.
std::vector<hb_script_t> scriptsOf(const std::u32string& text) {
    hb_unicode_funcs_t* unicode = lib().hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_COMMON);
    hb_script_t current = HB_SCRIPT_COMMON;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        hb_script_t s =
            text[i] < 0x80 ? asciiScript(text[i]) : lib().hb_unicode_script(unicode, text[i]);
        if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN ||
            s == current)
            continue;
        if (current == HB_SCRIPT_COMMON) {
            current = s;
            continue;
        }
        std::fill(scripts.begin() + long(start), scripts.begin() + long(i), current);
        start = i;
        current = s;
    }
    std::fill(scripts.begin() + long(start), scripts.end(), current);
    return scripts;
}

} // namespace

bool loadFontLibraries() {
    return fontLibraries(nullptr) != nullptr;
}

std::unique_ptr<FontMeasure> FontMeasure::open(const FontRequest& request, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<FontMeasure>();
    };
    if (!fontLibraries(error)) return nullptr;
    Match match;
    if (!matchFace(request, match)) return fail("no font for \"" + request.family + "\"");
    auto face = std::make_unique<Face>();
    face->file = match.file;
    face->pixel_size = request.pixel_size;
    if (lib().FT_Init_FreeType(&face->library) != 0) return fail("the font library cannot start");
    if (lib().FT_New_Face(face->library, match.file.c_str(), match.index, &face->face) != 0 ||
        !FT_IS_SCALABLE(face->face))
        return fail(match.file + ": no scalable font");
    face->family = !match.family.empty()     ? match.family
                   : face->face->family_name ? face->face->family_name
                                             : "";
    const FT_F26Dot6 size = FT_F26Dot6(request.pixel_size) * kPixel;
    if (lib().FT_Set_Char_Size(face->face, size, size, 0, 0) != 0)
        return fail(match.file + ": the size cannot be set");
    face->readHeights();

    hb_blob_t* blob = lib().hb_blob_create_from_file(match.file.c_str());
    hb_face_t* hbFace = lib().hb_face_create(blob, unsigned(match.index));
    lib().hb_blob_destroy(blob);
    lib().hb_face_set_upem(hbFace, face->face->units_per_EM);
    hb_font_t* parent = lib().hb_font_create(hbFace);
    lib().hb_face_destroy(hbFace);
    lib().hb_font_set_scale(parent, int(size), -int(size));
    lib().hb_font_set_ppem(parent, unsigned(request.pixel_size), unsigned(request.pixel_size));
    face->font = lib().hb_font_create_sub_font(parent);
    lib().hb_font_destroy(parent);
    lib().hb_font_set_funcs(face->font, advanceFuncs(), face.get(), nullptr);
    face->buffer = lib().hb_buffer_create();
    return std::unique_ptr<FontMeasure>(new FontMeasure(std::move(face)));
}

FontMeasure::FontMeasure(std::unique_ptr<Face> face) : face_(std::move(face)) {}
FontMeasure::~FontMeasure() = default;

const std::string& FontMeasure::file() const {
    return face_->file;
}
const std::string& FontMeasure::family() const {
    return face_->family;
}

int FontMeasure::lineHeight() const {
    return wholePixels(face_->ascent + face_->descent);
}

namespace {

void shapeRun(const FontMeasure::Face& face, const std::u32string& text, std::size_t from,
              std::size_t to, hb_script_t script, Shaped& out) {
    hb_buffer_t* buffer = face.buffer;
    lib().hb_buffer_clear_contents(buffer);
    // Each run alone, without the text around it, as the diagram shapes its runs.
    lib().hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data() + from),
                              int(to - from), 0, int(to - from));
    lib().hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    lib().hb_buffer_set_script(buffer, script);
    lib().hb_buffer_set_language(buffer, lib().hb_language_get_default());
    lib().hb_shape(face.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = lib().hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = lib().hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = from + infos[i].cluster;
        if (i == 0 || infos[i - 1].cluster != infos[i].cluster) out.glyph[at] = infos[i].codepoint;
        out.advance[at] += positions[i].x_advance;
    }
}

// Shapes each run between line separators, split where the script changes.
Shaped shape(const FontMeasure::Face& face, const std::u32string& text) {
    Shaped out;
    out.advance.assign(text.size(), 0);
    out.glyph.assign(text.size(), 0);
    const std::vector<hb_script_t> scripts = scriptsOf(text);
    std::size_t from = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        const bool cut = i == text.size() || scripts[i] != scripts[from] ||
                         text[i] == kLineSeparator || text[i - 1] == kLineSeparator;
        if (!cut) continue;
        if (text[from] != kLineSeparator) shapeRun(face, text, from, i, scripts[from], out);
        from = i;
    }
    return out;
}

} // namespace

int FontMeasure::width(std::string_view utf8) const {
    constexpr std::size_t kMostTexts = 200000;
    auto& widths = face_->widths;
    if (const auto found = widths.find(utf8); found != widths.end()) return found->second;
    const Shaped shaped = shape(*face_, decodeUtf8(utf8));
    Fixed total = 0;
    for (const Fixed a : shaped.advance)
        total += a;
    if (widths.size() >= kMostTexts) widths.clear();
    return widths.emplace(std::string(utf8), wholePixels(total)).first->second;
}

namespace {

bool breakableBlank(char32_t c) {
    return c == U' ';
}

// The lines of a paragraph as the diagram wraps them: words (runs between blanks, or pieces
// between two characters a line may end between) are added while the line holds them with
// the blanks before them; a word that does not fit starts the next line, unless it is the
// first on its line. A word's last glyph counts with the ink it puts beyond its advance.
class Wrapper {
public:
    Wrapper(const FontMeasure::Face& face, const std::u32string& text, const Shaped& shaped,
            Fixed width)
        : face_(face), text_(text), shaped_(shaped), breaks_(lineBreaks(text)), width_(width) {}

    int lineCount() const {
        int lines = 0;
        std::size_t from = 0;
        while (true) {
            ++lines;
            const std::size_t next = lineEnd(from);
            if (next >= text_.size()) {
                // A separator at the very end opens one more, empty line.
                if (next == text_.size() && !text_.empty() && text_.back() == kLineSeparator &&
                    from < text_.size())
                    ++lines;
                return lines;
            }
            from = next;
        }
    }

private:
    bool wordEndsAt(std::size_t pos) const {
        if (pos >= text_.size()) return true;
        if (breakableBlank(text_[pos]) || text_[pos] == kLineSeparator) return true;
        return breaks_[pos];
    }

    // Where the line starting at `from` ends: the start of the next line.
    std::size_t lineEnd(std::size_t from) const {
        Fixed line = 0, word = 0, blanks = 0;
        std::size_t lineLength = 0, blankLength = 0;
        std::size_t pos = from;
        while (pos < text_.size()) {
            if (text_[pos] == kLineSeparator) return pos + 1;
            if (breakableBlank(text_[pos])) {
                while (pos < text_.size() && breakableBlank(text_[pos])) {
                    blanks += shaped_.advance[pos];
                    ++blankLength;
                    ++pos;
                }
                continue;
            }
            const std::size_t wordStart = pos;
            do {
                word += shaped_.advance[pos];
                ++pos;
            } while (!wordEndsAt(pos));
            Fixed overhang = 0;
            if (line + word + blanks - face_.min_right_bearing > width_)
                overhang = -face_.rightBearing(shaped_.glyph[pos - 1]);
            if (lineLength > 0 && line + word + blanks + overhang > width_) return wordStart;
            line += word + blanks;
            lineLength += (pos - wordStart) + blankLength;
            word = blanks = 0;
            blankLength = 0;
        }
        return pos;
    }

    const FontMeasure::Face& face_;
    const std::u32string& text_;
    const Shaped& shaped_;
    const std::vector<bool> breaks_;
    Fixed width_;
};

} // namespace

int FontMeasure::wrappedHeight(std::string_view utf8, int width) const {
    std::u32string text = decodeUtf8(utf8);
    if (text.empty()) return lineHeight();
    for (char32_t& c : text) {
        if (c == U'\r' || c == U'\t') c = U' ';
        if (c == U'\n') c = kLineSeparator;
    }
    const Shaped shaped = shape(*face_, text);
    const int lines = Wrapper(*face_, text, shaped, Fixed(std::max(0, width)) * kPixel).lineCount();
    const Fixed leading = roundToPixel(face_->leading);
    Fixed height = -leading;
    for (int i = 0; i < lines; ++i)
        height = ceilToPixel(height + leading) + face_->ascent + face_->descent;
    return int(ceilToPixel(height) / kPixel);
}

} // namespace zdm::measure
