#pragma once

// Texts as the older interface hands them over: fixed module buffers that cut and terminate what
// does not fit, and the text items of leaders and roughness marks.
#include <cstddef>
#include <cstring>

namespace legacyapi {

// A text buffer of at most N characters, always terminated; longer texts are cut.
template <std::size_t N>
class TextBuffer {
public:
    const char* Assign(const char* s) {
        const std::size_t n = s ? strnlen(s, N) : 0;
        if (n) std::memcpy(text_, s, n);
        text_[n] = 0;
        return text_;
    }
    char* data() { return text_; }
    const char* c_str() const { return text_; }
    std::size_t size() const { return std::strlen(text_); }

private:
    char text_[N + 1] = {};
};

// One text item of a record: for a text that is not null or empty, the presence byte at
// presenceOffset becomes 1, the text fills the shared line array and the item (style, line
// array) joins the text array. itemParams, when given, are the text style's parameters
// (TextItemParamSize bytes) that the item's style and line array are written into.
struct TextItemSource {
    const char* text;
    int styleNumber;
    float h, w;
    int flag;
};
void AddTextItem(unsigned char* record, std::size_t presenceOffset, int textArray, int lineArray,
                 const TextItemSource& source, unsigned char* itemParams = nullptr);

} // namespace legacyapi
