#pragma once

// The free-format syntax of IGES values: delimiters, Hollerith strings, integers and reals, read
// from the Global text or from one entity's parameter text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Status codes of the file store; the token readers set the last three.
enum IGESStatus : std::int32_t {
    igesOk = 0,
    igesFailed = 1,
    igesFinished = 5,
    igesBadIndex = 16,
    igesCutShort = 17,       // the file ends before its Terminate section
    igesCountsDisagree = 18, // the Terminate section counts other Directory or Parameter records
    igesDataNotThere = 19,   // a directory entry points past the Parameter Data section
    igesBadString = 262,
    igesBadInteger = 263,
    igesBadReal = 264,
};

// Where a reader reports a failure, and the two delimiters that end a string.
struct ParseState {
    std::int32_t status = igesOk;
    std::string errorText;
    char parameterDelimiter = ',';
    char recordDelimiter = ';';

    bool Fail(std::int32_t code, const std::string& text) {
        status = code;
        errorText = text;
        return false;
    }
};

// A cursor over one text. Each reader consumes its token and the character that ended it;
// reaching the end of the text ends a token, so missing trailing values read as 0, 0.0 or "".
class ParameterCursor {
public:
    ParameterCursor(const std::string& text, ParseState& state)
        : text(text), state(state), limit(text.find_last_not_of(' ') + 1) {}

    // A one-character Hollerith string (1H,); a comma or semicolon before any H leaves value as it is.
    bool ReadDelimiter(std::int32_t& value);
    bool ReadString(std::string& value);
    bool ReadInteger(std::int32_t& value);
    // Fails without a status when the value is beyond 1.0e7 (the value is stored all the same).
    bool ReadReal(double& value);
    // As ReadReal; an empty token leaves value as it is and says so through empty.
    bool ReadReal(double& value, bool& empty);
    bool ReadRealPair(double& a, double& b) { return ReadReal(a) && ReadReal(b); }
    bool ReadRealTriple(double& a, double& b, double& c) { return ReadReal(a) && ReadReal(b) && ReadReal(c); }
    // Passes over characters up to and including the next parameter delimiter.
    void SkipParameter();

    // Characters left before the trailing blanks; none left means the values have run out.
    std::size_t Remaining() const { return position < limit ? limit - position : 0; }
    bool AtEnd() const { return position >= limit; }

    const std::string& text;
    ParseState& state;
    std::size_t position = 0;
    // The most significant digits any real read so far is written with.
    std::int32_t realDigits = 0;

private:
    std::size_t limit;

public:

private:
    // Collects the characters of a number token: blanks skipped, accepted ones kept, the first other
    // character consumed and ending the token.
    template <class Accept> std::string_view Collect(Accept accept);
    std::string token;
};

// The values of the Global section, with the defaults a file that omits them keeps.
struct GlobalSectionParameter {
    std::int32_t parameterDelimiter = ',';
    std::int32_t recordDelimiter = ';';
    std::string productId = " ";
    std::string fileName = " ";
    std::string nativeSystemId = " ";
    std::string preprocessorVersion = " ";
    std::int32_t integerBits = 32;
    std::int32_t singleMaxPower = 38;
    std::int32_t singleDigits = 6;
    std::int32_t doubleMaxPower = 307;
    std::int32_t doubleDigits = 15;
    std::string receiverProductId = " ";
    double modelScale = 1.0;
    std::int32_t unitsFlag = 2;
    std::string unitsName = "MM";
    std::int32_t maxLineWeights = 1000;
    double maxLineWidth = 1.0;
    std::string fileDate;
    double minResolution = 0.001;
    double maxCoordinate = 10000.0;
    std::string author = " ";
    std::string organization = " ";
    std::int32_t versionFlag = 0;
    std::int32_t draftingStandard = 0;
    std::string modelDate = " ";
};

// Parses the Global text into values; the chain stops at the first reader that fails and the
// values after it keep their defaults. The delimiters found go to state for later strings.
void ReadGlobalSection(const std::string& text, ParseState& state, GlobalSectionParameter& values);
