// The older composite objects: leaders, base marks, cut lines and form tolerances, built from
// several calls in module state and sent to the toolkit when END_OBJ closes them.
#include "legacyapi/legacyapi.h"

#include "hostapi/addinkit/AddinKit.h"
#include "hostapi/addinkit/KitRecord.h"
#include "legacyapi/TextItems.h"
#include "shared/containers/PArray.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using velmar::addinkit::ByteRecord;
using velmar::addinkit::GetField;
using velmar::addinkit::PutField;

namespace {

struct MathPointParam {
    double x, y;
};

// The record of a leader kind and its field offsets.
struct LeaderLayout {
    int size;
    int x, side, arrow, secondArrow, minusOne, textArray, branches;
    int presence[4]; // of texts 1 to 4, -1 for a text the kind does not take
    int style[4];    // style numbers of texts 1 to 4
};
const LeaderLayout leaderLayouts[4] = {
    {LeaderRecordSize, 0, 17, 16, 21, -1, 27, 31, {23, 24, 25, 26}, {6, 6, 7, 7}},
    {BrandLeaderRecordSize, 4, 0, 20, -1, 21, 28, 32, {25, -1, 26, 27}, {6, 0, 7, 7}},
    {MarkerLeaderRecordSize, 0, -1, 16, -1, 17, 24, 28, {21, -1, 22, 23}, {7, 0, 7, 7}},
    {LeaderRecordSize, 0, 17, 16, 21, -1, 27, 31, {23, 24, 25, 26}, {6, 6, 7, 7}},
};

struct Shelf {
    int kind = 0;
    ByteRecord<BrandLeaderRecordSize> record; // room for the largest leader record
    int points = 0;                          // point array of the branch being added
    const LeaderLayout& Layout() const { return leaderLayouts[kind]; }
};

struct Tolerance {
    ByteRecord<ToleranceRecordSize> record;
    std::string texts[3];
    bool present[3] = {};
    int lists = 0;
    std::unique_ptr<PArray<MathPointParam>> points[2];
};

enum class Composite { Leader, Base, Cut, Tolerance };

int nesting = 0;
std::unique_ptr<Shelf> leader;
std::unique_ptr<ByteRecord<BaseRecordSize>> base;
std::unique_ptr<ByteRecord<CutLineRecordSize>> cutLine;
std::unique_ptr<Tolerance> tolerance;

bool Pending(Composite kind) {
    switch (kind) {
    case Composite::Leader: return leader != nullptr;
    case Composite::Base: return base != nullptr;
    case Composite::Cut: return cutLine != nullptr;
    case Composite::Tolerance: return tolerance != nullptr;
    }
    return false;
}

void DropLeader() {
    if (!leader) return;
    const LeaderLayout& l = leader->Layout();
    DELETEARRAY(leader->record.Get<int>(size_t(l.textArray)));
    DELETEARRAY(leader->record.Get<int>(size_t(l.branches)));
    DELETEARRAY(leader->points);
    leader.reset();
}

void DropCutLine() {
    if (!cutLine) return;
    DELETEARRAY(cutLine->Get<int>(86));
    cutLine.reset();
}

// A composite opens only while no composite of another kind is pending; otherwise the call only
// counts, and END_OBJ later lowers the count instead of closing anything. A pending composite of
// the same kind is dropped unsent, its toolkit arrays freed.
bool Open(Composite kind) {
    for (Composite other : {Composite::Leader, Composite::Base, Composite::Cut, Composite::Tolerance})
        if (other != kind && Pending(other)) {
            ++nesting;
            return false;
        }
    if (kind == Composite::Leader) DropLeader();
    if (kind == Composite::Cut) DropCutLine();
    return true;
}

// Arrow codes of the older interface as (arrow, second arrow) of the toolkit.
void ArrowCodes(int arrow, unsigned char& first, unsigned char& second) {
    first = second = 0;
    switch (arrow) {
    case 1: first = 2; break;
    case 4: first = 1; break;
    case 5: first = 2, second = 1; break;
    case 7: first = 3; break;
    case 8: first = 4; break;
    case 9: first = 2, second = 2; break;
    default: break;
    }
}

int AddPoint(int array, double x, double y) {
    ByteRecord<16> point;
    point.Put(0, x);
    point.Put(8, y);
    return ADDARRAYITEM(array, -1, point.data(), 16);
}

int SendTolerance() {
    Tolerance& t = *tolerance;
    int arrays[2] = {};
    for (int i = 0; i < t.lists; ++i) {
        arrays[i] = CREATEARRAY(PointArray, 0);
        t.record.Put(i == 0 ? 22 : 28, arrays[i]);
        // The list's points from the next-to-last back to the first: the last one is where the
        // frame's leader starts and is not sent.
        const PArray<MathPointParam>& list = *t.points[i];
        for (int j = int(list.count) - 2; j >= 0; --j) AddPoint(arrays[i], list[uint32_t(j)]->x, list[uint32_t(j)]->y);
    }
    const int answer = TOLERANCE(t.record.data());
    for (int i = 0; i < 3; ++i)
        if (t.present[i]) {
            COLUMNNUMBER(i + 1);
            OldTextLine(nullptr, 0, t.texts[i].c_str(), 4096);
        }
    ENDOBJ();
    for (int i = 0; i < t.lists; ++i) DELETEARRAY(arrays[i]);
    tolerance.reset();
    return answer;
}

} // namespace

void SHELF(int kind, float x, float y, int side, int arrow, float h1, float w1, float g1, const char* t1, float h2,
           float w2, float g2, const char* t2, float h3, float w3, float g3, const char* t3, float h4, float w4,
           float g4, const char* t4) {
    if (!Open(Composite::Leader)) return;
    leader = std::make_unique<Shelf>();
    leader->kind = kind >= 0 && kind <= 3 ? kind : 0;
    const LeaderLayout& l = leader->Layout();
    auto& record = leader->record;
    leader->points = CREATEARRAY(PointArray, 0);
    record.Put(size_t(l.x), double(x));
    record.Put(size_t(l.x) + 8, double(y));
    if (l.side >= 0) record.Put(size_t(l.side), side > 0 ? 1 : -1);
    unsigned char first, second;
    ArrowCodes(arrow, first, second);
    record.Put(size_t(l.arrow), first);
    if (l.secondArrow >= 0) record.Put(size_t(l.secondArrow), second);
    if (l.minusOne >= 0) record.Put(size_t(l.minusOne), std::int16_t(-1));
    if (leader->kind == 3) record.Put<unsigned char>(22, 1);
    const int texts = CREATEARRAY(TextItemArray, 0);
    record.Put(size_t(l.textArray), texts);
    const int lines = CREATEARRAY(TextLineArray, 0);
    const legacyapi::TextItemSource sources[4] = {
        {t1, l.style[0], h1, w1, std::fabs(g1) > 0.001f},
        {t2, l.style[1], h2, w2, std::fabs(g2) > 0.001f},
        {t3, l.style[2], h3, w3, std::fabs(g3) > 0.001f},
        {t4, l.style[3], h4, w4, std::fabs(g4) > 0.001f},
    };
    for (int i = 0; i < 4; ++i)
        if (l.presence[i] >= 0) legacyapi::AddTextItem(record.bytes.data(), size_t(l.presence[i]), texts, lines, sources[i]);
    DELETEARRAY(lines);
    record.Put(size_t(l.branches), CREATEARRAY(BranchArray, 0));
}

int POINTOLD(double x, double y) {
    if (leader) {
        const int branches = leader->record.Get<int>(size_t(leader->Layout().branches));
        CLEARARRAY(leader->points);
        AddPoint(leader->points, x, y);
        ADDARRAYITEM(branches, -1, &leader->points, 4);
        return 0;
    }
    if (cutLine) {
        AddPoint(cutLine->Get<int>(86), x, y);
        return 0;
    }
    return POINT(x, y, 0);
}

int BASEOLD(float x, float y, const char* text) {
    if (!Open(Composite::Base)) return 0;
    base = std::make_unique<ByteRecord<BaseRecordSize>>();
    base->Put(0, std::int16_t(TextStyle::GetTextStyle(0, 8)));
    base->Put(2, double(x));
    base->Put(10, double(y));
    base->Put(18, double(x));
    base->Put(26, double(y));
    base->Text(35, text, 49);
    return 1;
}

int CUT(int, int, int, const char* text, float a5, float a6, int a7, float a8, float a9, int) {
    if (!Open(Composite::Cut)) return 0;
    cutLine = std::make_unique<ByteRecord<CutLineRecordSize>>();
    cutLine->Put(0, std::int16_t(TextStyle::GetTextStyle(0, 11)));
    cutLine->Put<unsigned char>(2, a7 <= 0 ? 1 : 0);
    cutLine->Put(3, double(a5));
    cutLine->Put(11, double(a6));
    cutLine->Put(19, double(a8));
    cutLine->Put(27, double(a9));
    cutLine->Text(36, text, 49);
    cutLine->Put(86, CREATEARRAY(PointArray, 0));
    return 1;
}

void FORM(float x, float y, int kind, const char* t1, const char* t2, const char* t3) {
    if (!Open(Composite::Tolerance)) return;
    tolerance = std::make_unique<Tolerance>();
    tolerance->record.Put(3, double(x));
    tolerance->record.Put(11, double(y));
    tolerance->record.Put(19, static_cast<unsigned char>(kind));
    const char* texts[3] = {t1, t2, t3};
    for (int i = 0; i < 3; ++i)
        if (texts[i]) tolerance->texts[i] = texts[i], tolerance->present[i] = true;
}

int SUPPORT_FORM(float x, float y, int arrow, int a4) {
    if (!tolerance || tolerance->lists == 2) return 0;
    const int i = tolerance->lists++;
    tolerance->points[i] = std::make_unique<PArray<MathPointParam>>(0, 1, true);
    tolerance->points[i]->Add(new MathPointParam{x, y});
    tolerance->record.Put(i == 0 ? 20 : 26, static_cast<unsigned char>(arrow == 2 ? 2 : 1));
    tolerance->record.Put(i == 0 ? 21 : 27, static_cast<unsigned char>(a4));
    return 1;
}

int LINK_FORM(float length, float angle) {
    if (base) {
        double bx = base->Get<double>(18), by = base->Get<double>(26);
        MOVEPOINT(&bx, &by, angle, length);
        base->Put(18, bx);
        base->Put(26, by);
        return 1;
    }
    if (tolerance && tolerance->lists > 0) {
        PArray<MathPointParam>& list = *tolerance->points[tolerance->lists - 1];
        MathPointParam next = *list[list.count - 1];
        MOVEPOINT(&next.x, &next.y, angle, length);
        list.Add(new MathPointParam(next));
        return 1;
    }
    return 0;
}

int END_OBJ(void) {
    if (nesting > 0) {
        --nesting;
        return 0;
    }
    if (leader) {
        const int kind = leader->kind;
        const void* record = leader->record.data();
        const int answer = kind == 1 ? BRANDLEADER(record) : kind == 2 ? MARKERLEADER(record) : LEADER(record);
        DropLeader();
        return answer;
    }
    if (base) {
        const int answer = BASE(base->data());
        base.reset();
        return answer;
    }
    if (cutLine) {
        const int answer = CUTLINE(cutLine->data());
        DropCutLine();
        return answer;
    }
    if (tolerance) return SendTolerance();
    return ENDOBJ();
}
