#include "solidport/sat/ACISLaw.h"

#include "hostapi/kernel/MbMatrix3D.h"
#include "solidport/sat/ACISConverter.h"
#include "solidport/sat/ACISCurve.h"
#include "solidport/sat/ACISFields.h"
#include "solidport/sat/ACISIntCurve.h"
#include "solidport/sat/ACISPCurve.h"
#include "solidport/sat/ACISSurface.h"
#include "solidport/sat/ACISTransform.h"

#include <limits>

namespace {

// Kind words of the items are read as raw bytes after their length; longer ones cannot be a kind.
constexpr std::int32_t maxKindLength = 100;

// Keeps the characters the converter reads while it lives; a law read inside another one hands its
// text on to the outer one.
class Recording {
    static constexpr const char* separators = " \t\r\n";

public:
    explicit Recording(ACISConverter& converter_) : converter(converter_), outer(converter_.recorder) {
        converter.recorder = &text;
    }
    ~Recording() {
        converter.recorder = outer;
        if (outer) outer->append(text);
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // What was read since the last call; with fromFirstToken, without the separators before the
    // first token.
    std::string Take(bool fromFirstToken) {
        const std::size_t first = fromFirstToken ? text.find_first_not_of(separators) : 0;
        std::string taken = first == std::string::npos ? std::string() : text.substr(first);
        if (outer) outer->append(text);
        text.clear();
        return taken;
    }

private:
    ACISConverter& converter;
    std::string* outer;
    std::string text;
};

void Fail(ACISConverter& converter) {
    if (!converter.dataStream->fail()) converter.dataStream->setstate(std::ios::failbit);
}

// The separators up to the next field belong to the law: written back with it, the field keeps
// its line breaks.
void TakeSeparators(ACISConverter& converter) {
    for (int c = converter.dataStream->peek(); c == ' ' || c == '\n' || c == '\t' || c == '\r';
         c = converter.dataStream->peek()) {
        converter.dataStream->get();
        if (converter.position < std::numeric_limits<std::int32_t>::max()) ++converter.position;
        if (converter.recorder) converter.recorder->push_back(char(c));
    }
}

// count raw bytes after a length token.
std::string ReadRawBytes(ACISConverter& converter, std::int32_t count) {
    std::string bytes(std::size_t(count), '\0');
    converter.dataStream->read(bytes.data(), count);
    bytes.resize(std::size_t(converter.dataStream->gcount()));
    converter.position = std::int32_t(std::min<std::int64_t>(std::int64_t(converter.position) + bytes.size(),
                                                             std::numeric_limits<std::int32_t>::max()));
    if (converter.recorder) converter.recorder->append(bytes);
    return bytes;
}

void Keep(ACISLaw& law, PseudoObj* record) {
    if (record) law.records.emplace_back(record);
}

void ReadInterval(ACISConverter& converter) {
    double value[2] = {0, 0};
    std::uint8_t bounded[2] = {0, 0};
    converter.ReadInterval(value[0], value[1], bounded[0], bounded[1]);
}

void ReadTransItem(ACISConverter& converter, ACISLaw& law) {
    auto* transform = new ACISTransform(MbMatrix3D());
    transform->ReadFields(converter);
    Keep(law, transform);
}

void ReadWireItem(ACISConverter& converter, ACISLaw& law) {
    const std::int32_t count = converter.ReadInteger();
    for (std::int32_t i = 0; i < count && !converter.dataStream->fail(); ++i) {
        Keep(law, ReadEmbeddedCurve(converter));
        converter.ReadReal();
        converter.ReadReal();
        ReadInterval(converter);
    }
}

void ReadEdgeItem(ACISConverter& converter, ACISLaw& law) {
    Keep(law, ReadEmbeddedCurve(converter));
    converter.ReadReal();
    converter.ReadReal();
}

void ReadSurfItem(ACISConverter& converter, ACISLaw& law) {
    Keep(law, ReadEmbeddedSurface(converter));
    ReadInterval(converter);
    ReadInterval(converter);
}

void ReadPCurveItem(ACISConverter& converter, ACISLaw& law) {
    auto* pcurve = new ACISPCurve();
    pcurve->ReadFields(converter);
    Keep(law, pcurve);
    converter.ReadReal();
    converter.ReadReal();
}

struct LawItemKind {
    ACISWord word;
    void (*read)(ACISConverter&, ACISLaw&);
};

const LawItemKind itemKinds[] = {
    {ACISWord::TRANS, ReadTransItem}, {ACISWord::WIRE, ReadWireItem},     {ACISWord::EDGE, ReadEdgeItem},
    {ACISWord::SURF, ReadSurfItem},   {ACISWord::PCURVE, ReadPCurveItem},
};

// One item: its kind word (a length and that many bytes) and its fields. A length outside 1 to 99
// ends the item at once; an unknown kind fails the stream.
void ReadItem(ACISConverter& converter, ACISLaw& law) {
    const std::int32_t length = converter.ReadInteger();
    if (length <= 0 || length >= maxKindLength) return;
    const std::string kind = ReadRawBytes(converter, length);
    for (const LawItemKind& item : itemKinds)
        if (kind == WordText(item.word)) {
            item.read(converter, law);
            return;
        }
    Fail(converter);
}

} // namespace

ACISLaw* ReadLaw(ACISConverter& converter) {
    NestedRead nested(converter);
    if (!nested) return nullptr;
    Recording recording(converter);
    auto law = std::make_unique<ACISLaw>();
    converter.ReadCountedString(law->expression, law->length);
    if (law->length == std::int32_t(WordText(ACISWord::null_law).size()) &&
        law->expression == WordText(ACISWord::null_law))
        return nullptr;
    law->head = recording.Take(true);
    law->itemCount = converter.ReadInteger();
    for (std::int32_t i = 0; i < law->itemCount && !converter.dataStream->fail(); ++i)
        ReadItem(converter, *law);
    if (converter.dataStream->good()) TakeSeparators(converter);
    law->items = recording.Take(false);
    return law.release();
}

void WriteLaw(ACISConverter& converter, ACISLaw* law) {
    if (law) {
        law->WriteRecordName(converter);
        law->WriteRecordData(converter);
        return;
    }
    converter.WriteInteger(std::int64_t(WordText(ACISWord::null_law).size()));
    *converter.dataStream << WordText(ACISWord::null_law) << kACISLineBreak;
}

void ACISLaw::WriteRecordData(GConverter& converter) {
    ACISConverter& sat = SAT(converter);
    *sat.dataStream << head << items;
    // Sub-records inside the items take numbers as a reader of the output will give them.
    for (std::size_t brace = items.find('{'); brace != std::string::npos;
         brace = items.find('{', brace + 1)) {
        const std::size_t word = items.find_first_not_of(" \t\r\n", brace + 1);
        const std::size_t end = items.find_first_of(" \t\r\n", word);
        if (word == std::string::npos || items.compare(word, end - word, WordText(ACISWord::ref)) != 0)
            ++sat.subRecordCounter;
    }
}

void ACISLaw::CreateModel(GConverter& converter) {
    for (const auto& record : records) record->CreateModel(converter);
}
