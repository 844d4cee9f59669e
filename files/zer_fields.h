// Field forms shared by the model file writer and reader. Internal to the files library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zdm::zer {

constexpr std::size_t HEADER_SIZE = 1000;
constexpr int COUNTED_MAX = 999; // a counted string's "%3d" length field
constexpr int INDEX_NAME_WIDTH = 30;
constexpr int STAMP_TEXT_WIDTH = 30;
constexpr int STAMP_DATE_WIDTH = 16;

// The largest number of each field width, 0 to 18 columns: a table of its own, so that a
// look-up reads it where it is rather than building it anew on every call.
inline constexpr long long FIELD_NINES[] = {0,
                                            9,
                                            99,
                                            999,
                                            9999,
                                            99999,
                                            999999,
                                            9999999,
                                            99999999,
                                            999999999,
                                            9999999999,
                                            99999999999,
                                            999999999999,
                                            9999999999999,
                                            99999999999999,
                                            999999999999999,
                                            9999999999999999,
                                            99999999999999999,
                                            999999999999999999};

// Largest and smallest numbers a field of `width` characters can hold ("%5d": -9999..99999).
constexpr long long fieldMax(int width) {
    return FIELD_NINES[width < 0 ? 0 : width > 18 ? 18 : width];
}
constexpr long long fieldMin(int width) {
    return width <= 1 ? 0 : -fieldMax(width - 1);
}

} // namespace zdm::zer
