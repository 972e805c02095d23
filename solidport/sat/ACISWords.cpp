/*
 * Maps each ACISWord to its spelling by expanding the shared word list into an array indexed by
 * the enum value.
 */
#include "solidport/sat/ACISWords.h"

namespace {

constexpr std::string_view kWordTexts[] = {
#define VELMAR_ACIS_WORD_TEXT(id, text) text,
    VELMAR_ACIS_WORDS(VELMAR_ACIS_WORD_TEXT)
#undef VELMAR_ACIS_WORD_TEXT
};

} // namespace

// No range check: each enumerator has its text at the same position. The view refers to a string
// literal and stays valid throughout the program.
std::string_view WordText(ACISWord word) {
    return kWordTexts[static_cast<std::size_t>(word)];
}
