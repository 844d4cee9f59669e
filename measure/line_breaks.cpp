#include "line_breaks.h"

#include <cstddef>

namespace zdm::measure {

namespace {

// The classes of the pair table, in its order; then the ones resolved outside it.
// clang-format off
enum Class : unsigned char {
    OP, CL, CP, QU, GL, NS, EX, SY, IS, PR, PO, NU, AL, IN, HY, BA, BB, B2, CM,
    SP, BK, // a blank; a mandatory break (line separator, line feed)
};
// clang-format on

// What may happen between a character of the row's class and one of the column's: P never,
// D always, I only after blanks, C and X a combining mark (attached, unless after blanks;
// then C breaks), H always (after a hyphen not preceded by Hebrew), N only after blanks for
// narrow characters (all of the repertoire are).
constexpr const char* kPairs[] = {
    //         columns OP CL CP QU GL NS EX SY IS PR PO NU AL IN HY BA BB B2 CM
    "PPPPPPPPPPPPPPPPPPX", // OP
    "DPPIIPPPPDDDDIIIDDC", // CL
    "DPPIIPPPPDDIIIIIDDC", // CP
    "PPPIIIPPPIIIIIIIIIC", // QU
    "IPPIIIPPPIIIIIIIIIC", // GL
    "DPPIIIPPPDDDDIIIDDC", // NS
    "DPPIIIPPPDDDDIIIDDC", // EX
    "DPPIIIPPPDDDDIIIDDC", // SY
    "DPPIIIPPPDDDIIIIDDC", // IS
    "DPPIIIPPPDDIIIIIDDC", // PR
    "DPPIIIPPPDDIIIIIDDC", // PO
    "NPPIIIPPPIIIIIIIDDC", // NU
    "NPPIIIPPPIIIIIIIDDC", // AL
    "DPPIIIPPPDDDDIIIDDC", // IN
    "HPPIHIPPPHHIHIIIHHC", // HY
    "HPPIHIPPPHHHHIIIHHC", // BA
    "IPPIIIPPPIIIIIIIIIC", // BB
    "DPPIIIPPPDDDDIIIDPC", // B2
};

struct Assigned {
    char32_t code;
    Class cls;
};

constexpr Assigned kAssigned[] = {
    {U' ', SP},   {U'!', EX},   {U'"', QU},   {U'$', PR},   {U'%', PO},           {U'\'', QU},
    {U'(', OP},   {U')', CP},   {U'+', PR},   {U',', IS},   {U'-', HY},           {U'.', IS},
    {U'/', SY},   {U':', IS},   {U';', IS},   {U'?', EX},   {U'[', OP},           {U'\\', PR},
    {U']', CP},   {U'{', OP},   {U'|', BA},   {U'}', CL},   {U'\t', BA},          {U'\n', BK},
    {U'\r', BK},  {0x00a0, GL}, {0x00a4, PR}, {0x00ab, QU}, {0x00ad, BA},         {0x00b0, PO},
    {0x00b1, PR}, {0x00b4, BB}, {0x00bb, QU}, {0x2013, BA}, {0x2014, B2},         {0x2018, QU},
    {0x2019, QU}, {0x201a, OP}, {0x201c, QU}, {0x201d, QU}, {0x201e, OP},         {0x2026, IN},
    {0x2030, PO}, {0x2039, QU}, {0x203a, QU}, {0x20ac, PR}, {kLineSeparator, BK},
};

Class classOf(char32_t c) {
    if (c >= U'0' && c <= U'9') return NU;
    for (const Assigned& a : kAssigned)
        if (a.code == c) return a.cls;
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return CM;
    return AL;
}

// Letters that are mathematical signs count as separators inside a number.
bool mathSign(char32_t c) {
    return c == U'<' || c == U'=' || c == U'>' || c == U'~' || c == 0x00ac || c == 0x00d7 ||
           c == 0x00f7;
}

// The shapes of numbers no line may end inside: (PR|PO)? (OP|HY)? NU (NU|SY|IS)* (CL|CP)?
// (PR|PO)?, followed by the state machine's steps.
namespace number {

enum Kind : unsigned char { XX, PRPO, OPHY, NUM, SYIS, CLCP };
enum Step : unsigned char { None, Start, Continue, Break };

constexpr Step kSteps[6][6] = {
    // XX     PRPO      OPHY      NUM       SYIS      CLCP
    {None, Start, Start, Start, None, None},             // XX
    {None, Start, Continue, Continue, None, None},       // PRPO
    {None, Start, Start, Continue, None, None},          // OPHY
    {Break, Break, Break, Continue, Continue, Continue}, // NUM
    {Break, Break, Break, Continue, Continue, Continue}, // SYIS
    {Break, Continue, Break, Break, Break, Break},       // CLCP
};

Kind kindOf(Class cls, char32_t c) {
    switch (cls) {
    case AL:
        return mathSign(c) ? SYIS : XX;
    case PR:
    case PO:
        return PRPO;
    case OP:
    case HY:
        return OPHY;
    case NU:
        return NUM;
    case SY:
    case IS:
        return SYIS;
    case CL:
    case CP:
        return CLCP;
    default:
        return XX;
    }
}

} // namespace number

class Breaker {
public:
    explicit Breaker(const std::u32string& text) : text_(text), breaks_(text.size() + 1) {}

    std::vector<bool> run() {
        for (std::size_t i = 0; i < text_.size(); ++i)
            step(i);
        if (number::kSteps[numberLast_][number::XX] == number::Break) keepNumberWhole(text_.size());
        breaks_[0] = false;
        breaks_[text_.size()] = true;
        return breaks_;
    }

private:
    void keepNumberWhole(std::size_t end) {
        for (std::size_t j = numberStart_ + 1; j < end; ++j)
            breaks_[j] = false;
    }

    void trackNumber(std::size_t i, Class next) {
        const number::Kind kind = number::kindOf(next, text_[i]);
        switch (number::kSteps[numberLast_][kind]) {
        case number::Break:
            keepNumberWhole(i);
            [[fallthrough]];
        case number::None:
            numberLast_ = number::XX;
            break;
        case number::Start:
            numberStart_ = i;
            [[fallthrough]];
        default:
            numberLast_ = kind;
            break;
        }
    }

    void step(std::size_t i) {
        const Class next = classOf(text_[i]);
        if (previous_ == BK) { // a line ends after a mandatory break
            breaks_[i] = true;
            if (next == CM) {
                last_ = AL;
                previous_ = next;
                return;
            }
            last_ = previous_ = next;
            return;
        }
        if (next == SP || (next == CM && previous_ != SP)) { // blanks and marks attach
            previous_ = next;
            return;
        }
        if (next == BK) {
            last_ = previous_ = next;
            return;
        }
        trackNumber(i, next);
        const Class before = last_ == CM ? AL : last_;
        const bool afterBlank = previous_ == SP;
        switch (next >= SP || before >= SP ? 'I' : kPairs[before][next]) {
        case 'D':
        case 'H':
            breaks_[i] = true;
            break;
        case 'I':
        case 'N':
            breaks_[i] = afterBlank;
            break;
        case 'C':
        case 'X':
            if (!afterBlank) {
                previous_ = next;
                return;
            }
            breaks_[i] = kPairs[before][next] == 'C';
            break;
        default:
            break;
        }
        last_ = previous_ = next;
    }

    const std::u32string& text_;
    std::vector<bool> breaks_;
    Class previous_ = BK; // the class of the character before, blanks included
    Class last_ = BK;     // the class the pair table looks up: blanks and marks skipped
    number::Kind numberLast_ = number::XX;
    std::size_t numberStart_ = 0;
};

} // namespace

std::vector<bool> lineBreaks(const std::u32string& text) {
    return Breaker(text).run();
}

} // namespace zdm::measure
