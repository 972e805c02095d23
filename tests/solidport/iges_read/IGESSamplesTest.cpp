// Every sample IGES file from other systems reads to its end. The expected entities are counted
// here from the file's own directory section, and the values of the first entity of each type
// are compared with the parameter data split by a plain tokenizer of this test.
#include "tests/solidport/iges_read/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// The test counts just the directory entries of these types, while the entities the store hands
// out are counted without a filter. A reader added to the store therefore needs its type added
// here too, or the two tallies differ as soon as a sample holds that type.
const std::set<int> typesWithReader = {100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 123,
                                       124, 125, 126, 128, 130, 140, 142, 144, 150, 152, 154, 156, 158,
                                       160, 162, 164, 168, 184, 186, 190, 202, 204, 206, 212, 214, 216,
                                       218, 222, 230, 308, 314, 402, 408, 502, 504, 508, 510, 514};

// The test's own view of a file, made without the store's code so that the two can be compared.
// Two neighbouring directory lines make up one entry.
struct FileView {
    std::vector<std::string> directory; // the lines of the D section, padded to 80 columns
    std::map<int, std::string> parameters; // parameter text by directory-entry pointer (back pointer)
};

// Sorts the lines by the section letter in column 73, which is index 72, and skips the Start,
// Global and Terminate sections. Each record has to stand on a line of its own. A file that cannot
// be opened gives an empty view.
FileView Split(const std::string& path) {
    FileView view;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Pads short lines so that index 72 and the columns before it can be read, and cuts off
        // whatever stands past column 80.
        line.resize(80, ' ');
        if (line[72] == 'D') view.directory.push_back(line);
        // Columns 65 to 72 name the directory entry the data belongs to and columns 1 to 64 hold
        // the data. Appending them in file order joins an entity whose parameters run over several
        // lines.
        if (line[72] == 'P') view.parameters[std::atoi(line.substr(64, 8).c_str())] += line.substr(0, 64);
    }
    return view;
}

// Values split at commas and semicolons, Hollerith strings taken whole.
std::vector<std::string> Tokens(const std::string& text) {
    // The text "110,0.,3HA,B;" gives the tokens "110", "0." and "A,B". A value left out gives an
    // empty token, so the positions of the values after it do not move.
    std::vector<std::string> tokens;
    std::string token;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == ';') {
            tokens.push_back(token);
            token.clear();
            // The semicolon ends the entity's parameters, and the padding after it is not looked
            // at. The last value is stored by this delimiter, so text that has no semicolon loses
            // what follows its last comma.
            if (c == ';') break;
        } else if (c == 'H' && !token.empty() && token.find_first_not_of("0123456789 ") == std::string::npos) {
            // The digits collected so far are the string's length, and the string replaces them in
            // the token. Commas, semicolons and blanks inside it are kept. Moving i by n leaves it
            // on the last character of the string, and the loop then steps to the delimiter.
            const std::size_t n = std::size_t(std::atoi(token.c_str()));
            token = text.substr(i + 1, n);
            i += n;
        } else if (c != ' ') {
            // Blanks outside strings are dropped, so "- 7" becomes "-7".
            token += c;
        }
    }
    return tokens;
}

// Turns the D exponent, which atof does not know, into an E: "1.5D3" becomes "1.5E3" and gives
// 1500. An empty token gives 0.0.
double Number(const std::string& token) {
    std::string t = token;
    for (char& c : t)
        if (c == 'D' || c == 'd') c = 'E';
    return std::atof(t.c_str());
}

// Turns a reference back into the number the file writes for it, the sequence number of the
// directory entry. A null record gives 0, which equals a 0 or an empty token in the file, but a
// reference that came back null although the file names an entity fails the comparison.
int Pointer(IfBasicIGES* record) {
    auto* base = dynamic_cast<RWBasicIGES*>(record);
    return base ? base->Entry().sequenceNumber : 0;
}

using Check = std::function<void(IfBasicIGES*, const std::vector<std::string>&)>;

// Reals at token positions first.. of an entity interface's getters.
template <class If> void Reals(IfBasicIGES* r, const std::vector<std::string>& t, std::size_t first,
                               std::initializer_list<double (If::*)()> getters) {
    // A record that lacks the interface ends this helper and not the check that called it, because
    // ASSERT returns from the function it stands in.
    auto* e = dynamic_cast<If*>(r);
    ASSERT_NE(e, nullptr);
    std::size_t i = first;
    // The getters have to be listed in the order of the file's values. The at() call throws if the
    // record has fewer tokens than getters. Since i has moved on by the time the message is built,
    // i - 1 names the token just compared.
    for (auto get : getters) EXPECT_DOUBLE_EQ((e->*get)(), Number(t.at(i++))) << "value " << i - 1;
}

// Compares a counted list of reals with n tokens starting at position first.
template <class If> void List(If* e, std::int32_t (If::*count)(), double (If::*get)(std::int32_t),
                              const std::vector<std::string>& t, std::size_t first, std::size_t n) {
    // The count is asserted before the loop, so the getter is not asked for values past the end of
    // a list that came out too short.
    ASSERT_EQ(std::size_t((e->*count)()), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_DOUBLE_EQ((e->*get)(std::int32_t(i)), Number(t.at(first + i)));
}

// Compares a counted list of references with the pointers in the file. The stride steps over
// values that stand between the pointers: with first 2 and stride 5, the second pointer is token
// 7.
template <class If> void RefList(If* e, std::int32_t (If::*count)(), IfBasicIGES* (If::*get)(std::int32_t),
                                 const std::vector<std::string>& t, std::size_t first, std::size_t n,
                                 std::size_t stride = 1) {
    ASSERT_EQ(std::size_t((e->*count)()), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(Pointer((e->*get)(std::int32_t(i))), std::atoi(t.at(first + i * stride).c_str()));
}

// The comparison for each entity type, keyed by type number. Token 0 is the type itself, so the
// first parameter is token 1. A sample with a type that has no entry here fails the test, so new
// samples may need new entries.
const std::map<int, Check> checks = {
    {100, [](IfBasicIGES* r, const auto& t) {
         using I = IfArcOrCircleIGES;
         Reals<I>(r, t, 1, {&I::GetZT, &I::GetX1, &I::GetY1, &I::GetX2, &I::GetY2, &I::GetX3, &I::GetY3});
     }},
    {102, [](IfBasicIGES* r, const auto& t) {
         // Token 1 is the number of curves and the pointers follow it. The store leaves an
         // unresolved pointer out of this list, so a member that was not read already shows in the
         // count.
         RefList(dynamic_cast<IfContourIGES*>(r), &IfContourIGES::GetDECount, &IfContourIGES::GetDE, t, 2,
                 std::size_t(std::atoi(t.at(1).c_str())));
     }},
    {108, [](IfBasicIGES* r, const auto& t) {
         using I = IfPlaneIGES;
         Reals<I>(r, t, 1, {&I::GetA, &I::GetB, &I::GetC, &I::GetD});
         // Token 5, between D and X, is a pointer and not a real. It is stepped over and not
         // compared.
         Reals<I>(r, t, 6, {&I::GetX, &I::GetY, &I::GetZ, &I::GetSIZE});
     }},
    {110, [](IfBasicIGES* r, const auto& t) {
         using I = IfLineSegIGES;
         Reals<I>(r, t, 1, {&I::GetX1, &I::GetY1, &I::GetZ1, &I::GetX2, &I::GetY2, &I::GetZ2});
     }},
    {116, [](IfBasicIGES* r, const auto& t) {
         using I = IfPointIGES;
         Reals<I>(r, t, 1, {&I::GetX, &I::GetY, &I::GetZ});
     }},
    {120, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfSurfaceOfRevolutionIGES*>(r);
         EXPECT_EQ(Pointer(e->GetL()), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(Pointer(e->GetC()), std::atoi(t.at(2).c_str()));
         using I = IfSurfaceOfRevolutionIGES;
         // The two pointers take tokens 1 and 2, so the angles start at 3.
         Reals<I>(r, t, 3, {&I::GetSA, &I::GetTA});
     }},
    {123, [](IfBasicIGES* r, const auto& t) {
         using I = IfDirectionIGES;
         Reals<I>(r, t, 1, {&I::GetX, &I::GetY, &I::GetZ});
     }},
    {124, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfTransformMatrixIGES*>(r);
         // Twelve values, three rows of four, with the translation as the last value of each row.
         List(e, &IfTransformMatrixIGES::GetElementCount, &IfTransformMatrixIGES::GetElement, t, 1, 12);
         // The matrix form stands in the directory entry and not in the parameters, so it is
         // compared with the record's form.
         EXPECT_EQ(e->GetMatrixForm(), r->GetForm());
     }},
    {126, [](IfBasicIGES* r, const auto& t) {
         using I = IfRationalBSplineCurveIGES;
         auto* e = dynamic_cast<I*>(r);
         // k is the highest index of the control points and m is the degree, which gives k + 1
         // weights and points and k + m + 2 knots.
         const std::size_t k = std::size_t(std::atoi(t.at(1).c_str())), m = std::size_t(std::atoi(t.at(2).c_str()));
         EXPECT_EQ(e->GetPROP3(), std::atoi(t.at(5).c_str()));
         // Tokens 3 to 6 are flags, so the knots start at 7. With k = 1 and m = 1 the knots are
         // tokens 7 to 10, the weights 11 and 12, the points 13 to 18, and V0 is token 19.
         const std::size_t knots = 7, weights = knots + k + m + 2, points = weights + k + 1;
         List(e, &I::GetTCount, &I::GetT, t, knots, k + m + 2);
         List(e, &I::GetWCount, &I::GetW, t, weights, k + 1);
         ASSERT_EQ(std::size_t(e->GetZCount()), k + 1);
         // Checking one coordinate of the last point is enough to notice points read from a wrong
         // start or with a wrong step. With k = 1 it is token 17.
         EXPECT_DOUBLE_EQ(e->GetY(std::int32_t(k)), Number(t.at(points + 3 * k + 1)));
         Reals<I>(r, t, points + 3 * (k + 1), {&I::GetV0, &I::GetV1});
     }},
    {128, [](IfBasicIGES* r, const auto& t) {
         using I = IfRationalBSplineSurfaceIGES;
         auto* e = dynamic_cast<I*>(r);
         // As for the curve, k1 and k2 are the highest indices and m1 and m2 the degrees, one for
         // each parameter direction.
         const std::size_t k1 = std::size_t(std::atoi(t.at(1).c_str())), k2 = std::size_t(std::atoi(t.at(2).c_str()));
         const std::size_t m1 = std::size_t(std::atoi(t.at(3).c_str())), m2 = std::size_t(std::atoi(t.at(4).c_str()));
         // Five flags take tokens 5 to 9. With all four numbers equal to 1, the first knots start
         // at 10, the second at 14, the four weights at 18, the points at 22, and U0 is token 34.
         const std::size_t s = 10, tt = s + k1 + m1 + 2, w = tt + k2 + m2 + 2, n = (k1 + 1) * (k2 + 1), x = w + n;
         List(e, &I::GetSCount, &I::GetS, t, s, k1 + m1 + 2);
         List(e, &I::GetTCount, &I::GetT, t, tt, k2 + m2 + 2);
         List(e, &I::GetWCount, &I::GetW, t, w, n);
         ASSERT_EQ(std::size_t(e->GetXCount()), n);
         // The Z of the last point is the token right before U0, so a slip in any of the lengths
         // above shows here.
         EXPECT_DOUBLE_EQ(e->GetZ(std::int32_t(n - 1)), Number(t.at(x + 3 * n - 1)));
         Reals<I>(r, t, x + 3 * n, {&I::GetU0, &I::GetU1, &I::GetV0, &I::GetV1});
     }},
    {142, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfCurveOnParametricSurfaceIGES*>(r);
         EXPECT_EQ(e->GetCRTN(), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(Pointer(e->GetSPTR()), std::atoi(t.at(2).c_str()));
         EXPECT_EQ(Pointer(e->GetBPTR()), std::atoi(t.at(3).c_str()));
         EXPECT_EQ(Pointer(e->GetCPTR()), std::atoi(t.at(4).c_str()));
         EXPECT_EQ(e->GetPREF(), std::atoi(t.at(5).c_str()));
     }},
    {144, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfTrimmedParametricSurfaceIGES*>(r);
         EXPECT_EQ(Pointer(e->GetPTS()), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(e->GetN1(), std::atoi(t.at(2).c_str()));
         // Token 3 counts the inner boundaries alone. The outer boundary stands before them at
         // token 4, hence one more: two inner boundaries make a list of three, tokens 4 to 6.
         const std::size_t inner = std::size_t(std::atoi(t.at(3).c_str()));
         RefList(e, &IfTrimmedParametricSurfaceIGES::GetBoundaryCount, &IfTrimmedParametricSurfaceIGES::GetBoundary, t,
                 4, inner + 1);
     }},
    {186, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfManifoldSolidBRepIGES*>(r);
         EXPECT_EQ(Pointer(e->GetSHELL()), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(e->GetSOF(), std::atoi(t.at(2).c_str()));
         // The number of voids is compared, but not their pointers and flags.
         EXPECT_EQ(e->GetVOIDCount(), std::atoi(t.at(3).c_str()));
     }},
    {190, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfPlaneSurfaceIGES*>(r);
         EXPECT_EQ(Pointer(e->GetLOC()), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(Pointer(e->GetNRML()), std::atoi(t.at(2).c_str()));
     }},
    {314, [](IfBasicIGES* r, const auto& t) {
         using I = IfColorIGES;
         Reals<I>(r, t, 1, {&I::GetCC1, &I::GetCC2, &I::GetCC3});
         // The colour name may be left out of the file. Then there is no token 4, and the name has
         // to be empty.
         EXPECT_EQ(std::string(dynamic_cast<I*>(r)->GetCNAME()), t.size() > 4 ? t[4] : "");
     }},
    {502, [](IfBasicIGES* r, const auto& t) {
         using I = IfVertexListIGES;
         auto* e = dynamic_cast<I*>(r);
         const std::size_t n = std::size_t(std::atoi(t.at(1).c_str()));
         ASSERT_EQ(std::size_t(e->GetXCount()), n);
         // Each vertex takes three tokens from position 2 on, so vertex 1 has its X at 5 and its Z
         // at 7. Y is not compared.
         for (std::size_t i = 0; i < n; ++i) {
             EXPECT_DOUBLE_EQ(e->GetX(std::int32_t(i)), Number(t.at(2 + 3 * i)));
             EXPECT_DOUBLE_EQ(e->GetZ(std::int32_t(i)), Number(t.at(4 + 3 * i)));
         }
     }},
    {504, [](IfBasicIGES* r, const auto& t) {
         using I = IfEdgeListIGES;
         auto* e = dynamic_cast<I*>(r);
         const std::size_t n = std::size_t(std::atoi(t.at(1).c_str()));
         // An edge takes five tokens: the curve, then vertex list and index of its start, then the
         // same of its end. The first edge has its curve at 2, its end list at 5 and its end index
         // at 6; the second has them at 7, 10 and 11.
         RefList(e, &I::GetCURVCount, &I::GetCURV, t, 2, n, 5);
         RefList(e, &I::GetTVPCount, &I::GetTVP, t, 5, n, 5);
         for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(e->GetTV(std::int32_t(i)), std::atoi(t.at(6 + 5 * i).c_str()));
     }},
    {508, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfLoopIGES*>(r);
         const int n = std::atoi(t.at(1).c_str());
         ASSERT_EQ(e->GetTYPECount(), n);
         // The edges of a loop differ in length, so their place cannot be computed from i. The
         // position is carried along instead.
         std::size_t at = 2;
         for (int i = 0; i < n; ++i) {
             EXPECT_EQ(e->GetTYPE(i), std::atoi(t.at(at).c_str()));
             EXPECT_EQ(Pointer(e->GetEDGE(i)), std::atoi(t.at(at + 1).c_str()));
             EXPECT_EQ(e->GetNDX(i), std::atoi(t.at(at + 2).c_str()));
             EXPECT_EQ(e->GetOF(i), std::atoi(t.at(at + 3).c_str()));
             const int k = std::atoi(t.at(at + 4).c_str());
             EXPECT_EQ(e->GetCURVCount(i), k);
             for (int j = 0; j < k; ++j) {
                 EXPECT_EQ(e->GetISOP(i, j), std::atoi(t.at(at + 5 + 2 * std::size_t(j)).c_str()));
                 EXPECT_EQ(Pointer(e->GetCURV(i, j)), std::atoi(t.at(at + 6 + 2 * std::size_t(j)).c_str()));
             }
             // Five fixed values and two for each parameter curve. An edge with one curve that
             // starts at token 2 is followed by the next at token 9.
             at += 5 + 2 * std::size_t(k);
         }
     }},
    {510, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfFaceIGES*>(r);
         EXPECT_EQ(Pointer(e->GetSURF()), std::atoi(t.at(1).c_str()));
         EXPECT_EQ(e->GetOF(), std::atoi(t.at(3).c_str()));
         // The number of loops is token 2, but the flag in token 3 stands between it and the first
         // loop.
         RefList(e, &IfFaceIGES::GetLOOPCount, &IfFaceIGES::GetLOOP, t, 4, std::size_t(std::atoi(t.at(2).c_str())));
     }},
    {514, [](IfBasicIGES* r, const auto& t) {
         auto* e = dynamic_cast<IfShellIGES*>(r);
         const std::size_t n = std::size_t(std::atoi(t.at(1).c_str()));
         // Faces and their orientation flags alternate, so the faces are tokens 2, 4, 6 and the
         // flags 3, 5, 7.
         RefList(e, &IfShellIGES::GetFACECount, &IfShellIGES::GetFACE, t, 2, n, 2);
         for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(e->GetOF(std::int32_t(i)), std::atoi(t.at(3 + 2 * i).c_str()));
     }},
};

std::vector<fs::path> Samples() {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(VELMAR_SAMPLES_DIR) / "iges";
    // Iterating a directory that is not there would throw. With this test the list stays empty and
    // the test is skipped.
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    // A directory iterator gives its entries in no set order. Sorting makes the files run in the
    // same order each time.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(IGESSamples, EveryFileReadsWithTheEntitiesOfItsDirectorySection) {
    const auto files = Samples();
    if (files.empty()) GTEST_SKIP() << "no IGES samples";
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const FileView view = Split(path.string());
        std::map<int, unsigned> expected;
        std::map<int, int> firstPointer;
        // A directory entry is two lines. The type in columns 1 to 8 and the sequence number in
        // columns 74 to 80 are taken from the first one.
        for (std::size_t i = 0; i + 1 < view.directory.size(); i += 2) {
            const int type = std::atoi(view.directory[i].substr(0, 8).c_str());
            if (!typesWithReader.count(type)) continue;
            ++expected[type];
            // emplace does not overwrite, so the first entity of each type stays the one that is
            // compared.
            firstPointer.emplace(type, std::atoi(view.directory[i].substr(73, 7).c_str()));
        }
        std::ifstream in(path, std::ios::binary);
        StoreHandle store = ReadIGES(std::string(std::istreambuf_iterator<char>(in), {}));
        EXPECT_EQ(store->GetStatus(), igesFinished) << store->GetErrorText();
        std::map<int, unsigned> read;
        std::map<int, IfBasicIGES*> byPointer;
        while (IfBasicIGES* record = store->NextEntity()) {
            ++read[record->GetType()];
            byPointer[Pointer(record)] = record;
        }
        // Comparing the whole maps finds missing entities as well as entities or types the
        // directory section does not have.
        EXPECT_EQ(read, expected);
        // The store also tallies types it has no reader for and counts them as refused, so these
        // are left out here.
        for (const auto& [type, tally] : store->Tallies())
            if (typesWithReader.count(type)) {
                EXPECT_EQ(tally.refused, 0u) << type;
            }
        for (const auto& [type, pointer] : firstPointer) {
            SCOPED_TRACE(testing::Message() << "type " << type << " at " << pointer);
            // A failed ASSERT in this loop ends the whole test, so the files after this one are
            // not read.
            ASSERT_TRUE(byPointer.count(pointer));
            const auto check = checks.find(type);
            ASSERT_NE(check, checks.end()) << "no check for a type the samples hold";
            const std::vector<std::string> tokens = Tokens(view.parameters.at(pointer));
            EXPECT_EQ(std::atoi(tokens.at(0).c_str()), type);
            // A fatal failure inside a check returns from that check alone. The loop goes on with
            // the next type.
            check->second(byPointer[pointer], tokens);
        }
    }
}

} // namespace
