// Text measured without a window system, exactly as the diagram measures it: the face that
// fontconfig gives for the requested family, its outlines read by FreeType, the text shaped by
// HarfBuzz (kerning included), advances in 1/64 pixels as the diagram adds them up, with
// unhinted (design) advances. The diagram's fonts ask for the same advances, so a width here
// is the width the canvas draws, to the pixel.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zdm::measure {

struct FontRequest {
    std::string family;
    int pixel_size = 11;
    bool bold = false;
    // The face that stands in when the family is not installed; empty, or a file that cannot
    // be read: the family fontconfig puts in its place.
    std::string stand_in;
};

// Loads the font libraries, once for the process; false when one cannot be loaded (a face
// then fails to open, saying why). Opening a face loads them too: a program that opens faces
// on a thread of its own loads them first, since threads cannot start while they load.
bool loadFontLibraries();

// One thread at a time: a measure keeps what it has measured.
class FontMeasure {
public:
    // The face fontconfig matches for the family, else the stand-in, else the one fontconfig
    // substitutes (the system's sans serif first); null with the reason in `error` when there
    // is none.
    static std::unique_ptr<FontMeasure> open(const FontRequest& request, std::string* error);
    ~FontMeasure();
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    // Width of one line of UTF-8 text in whole pixels (the summed advances, rounded).
    int width(std::string_view utf8) const;
    // Height of a line: ascent and descent, rounded.
    int lineHeight() const;
    // Height of the text word-wrapped into lines of the given width ("\n" ends a line, "\r"
    // counts as a blank); an empty text is one line high.
    int wrappedHeight(std::string_view utf8, int width) const;

    const std::string& file() const;
    const std::string& family() const;

    struct Face;

private:
    explicit FontMeasure(std::unique_ptr<Face> face);
    std::unique_ptr<Face> face_;
};

} // namespace zdm::measure
