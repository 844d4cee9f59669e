// fontconfig, FreeType and HarfBuzz, opened when the first face is measured: a program that
// links the measurer (`zdm`) pays their loading only in the runs that measure.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <string>

namespace zdm::measure {

// clang-format off
#define ZDM_FONT_FUNCTIONS(F) \
    F(fc, FcInitLoadConfigAndFonts) F(fc, FcConfigDestroy) F(fc, FcPatternCreate) F(fc, FcPatternDestroy) F(fc, FcPatternAddString) \
    F(fc, FcPatternAddInteger) F(fc, FcPatternAddDouble) F(fc, FcPatternAddWeak) \
    F(fc, FcPatternGetString) F(fc, FcPatternGetInteger) F(fc, FcConfigSubstitute) \
    F(fc, FcDefaultSubstitute) F(fc, FcFontSort) F(fc, FcFontMatch) F(fc, FcFontList) \
    F(fc, FcFontSetDestroy) F(fc, FcObjectSetCreate) F(fc, FcObjectSetAdd) \
    F(fc, FcObjectSetDestroy) \
    F(ft, FT_Init_FreeType) F(ft, FT_Done_FreeType) F(ft, FT_New_Face) F(ft, FT_Done_Face) \
    F(ft, FT_Set_Char_Size) F(ft, FT_Load_Glyph) F(ft, FT_Get_Sfnt_Table) \
    F(hb, hb_blob_create_from_file) F(hb, hb_blob_destroy) F(hb, hb_face_create) \
    F(hb, hb_face_destroy) F(hb, hb_face_set_upem) F(hb, hb_font_create) \
    F(hb, hb_font_create_sub_font) F(hb, hb_font_destroy) F(hb, hb_font_set_scale) \
    F(hb, hb_font_set_ppem) F(hb, hb_font_set_funcs) F(hb, hb_font_funcs_create) \
    F(hb, hb_font_funcs_set_glyph_h_advance_func) F(hb, hb_font_funcs_make_immutable) \
    F(hb, hb_unicode_funcs_get_default) F(hb, hb_unicode_script) F(hb, hb_buffer_create) \
    F(hb, hb_buffer_destroy) F(hb, hb_buffer_clear_contents) F(hb, hb_buffer_add_utf32) F(hb, hb_buffer_set_direction) \
    F(hb, hb_buffer_set_script) F(hb, hb_buffer_set_language) F(hb, hb_language_get_default) \
    F(hb, hb_buffer_get_glyph_infos) F(hb, hb_buffer_get_glyph_positions) F(hb, hb_shape)
// clang-format on

struct FontLibraries {
#define ZDM_FONT_FUNCTION(library, name) decltype(&::name) name = nullptr;
    ZDM_FONT_FUNCTIONS(ZDM_FONT_FUNCTION)
#undef ZDM_FONT_FUNCTION
};

// The three libraries, opened once; null with the reason in `error` when one of them, or a
// function of one, cannot be found.
const FontLibraries* fontLibraries(std::string* error);

} // namespace zdm::measure
