// The records on their own: views and counts, the status bits, defaults, gates and rows.
#include "solidport/iges_read/IGESRecords.h"
#include "solidport/iges_read/ParameterReaders.h"

#include <gtest/gtest.h>

namespace {

// Every record here starts through this helper. A new record counts no references, so the AddRef
// makes the count 1, and the test that called Make must pay for it with one Release.
template <class Record> Record* Make(int type) {
    DirectoryEntryBlock entry;
    entry.entityType = type;
    auto* record = new Record(entry);
    record->AddRef();
    return record;
}

// The reference count is checked through the values that AddRef and Release return. Make leaves 1,
// the three successful queries add one each to reach 4, and the explicit AddRef returns 5.
TEST(IGESRecords, QueryInterfaceGivesTheBasicViewForItsThreeIdentifiers) {
    auto* record = Make<RationalBSplineCurveIGES_RW>(126);
    IfBasicIGES* basic = record;
    for (std::int32_t id : {0, 1054, 1085}) {
        EXPECT_EQ(record->QueryInterface(id), static_cast<IfSomething*>(basic)) << id;
    }
    EXPECT_EQ(record->AddRef(), 5);
    // A refused identifier must not add a reference, or the Release below would return more than
    // 4. By the numbering in the last test, 1085 belongs to type 126, while 1086 and 1070 belong
    // to types 128 and 100.
    for (std::int32_t id : {1050, 1086, 1103, 1070}) EXPECT_EQ(record->QueryInterface(id), nullptr) << id;
    EXPECT_EQ(record->Release(), 4);
    for (int i = 0; i < 3; ++i) record->Release();
    EXPECT_EQ(record->Release(), 0); // the last one destroys it (the sanitizer sees a leak otherwise)
    // This record never had an AddRef, so its count is still 0; Release has to return 0 here
    // rather than a negative number.
    auto* fresh = new LineSegIGES_RW(DirectoryEntryBlock());
    EXPECT_EQ(fresh->Release(), 0);
}

TEST(IGESRecords, EntityInterfacesCrossCastOnlyToTheirOwnType) {
    auto* line = Make<LineSegIGES_RW>(110);
    IfBasicIGES* basic = line;
    EXPECT_EQ(dynamic_cast<IfArcOrCircleIGES*>(basic), nullptr);
    EXPECT_NE(dynamic_cast<IfLineSegIGES*>(basic), nullptr);
    EXPECT_EQ(GetEntityType(basic), 110);
    EXPECT_EQ(GetEntityMatrix(basic), nullptr);
    auto* arc = Make<ArcOrCircleIGES_RW>(100);
    line->SetMatrix(arc); // a matrix field holding a non-matrix record gives no matrix
    EXPECT_EQ(GetEntityMatrix(basic), nullptr);
    auto* matrix = Make<TransformMatrixIGES_RW>(124);
    line->SetMatrix(matrix);
    EXPECT_EQ(GetEntityMatrix(basic), static_cast<IfTransformMatrixIGES*>(matrix));
    line->Release(), arc->Release(), matrix->Release();
}

// The four fields share one status word, so each setter must keep to its own bits. 5 is binary 101
// and 9 is 1001; both come back as 1 because the higher bits are dropped instead of spilling into
// a neighbour.
TEST(IGESRecords, StatusBits) {
    auto* record = Make<PointIGES_RW>(116);
    record->SetBlank(1);
    record->SetSubordinate(2);
    EXPECT_EQ(record->GetSubordinate(), 2);
    EXPECT_EQ(record->GetBlank(), 1);
    record->SetHierarchy(5);
    EXPECT_EQ(record->GetHierarchy(), 1);
    record->SetUse(9);
    EXPECT_EQ(record->GetUse(), 1);
    EXPECT_EQ(record->GetSubordinate(), 2);
    // Bits 8 to 15 stay clear even after the oversized values, so none of the four setters writes
    // there.
    EXPECT_EQ(record->Entry().status & 0xff00, 0);
    record->Release();
}

TEST(IGESRecords, DefaultsAndOutsideIndices) {
    auto* trimmed = Make<TrimmedParametricSurfaceIGES_RW>(144);
    EXPECT_EQ(trimmed->GetN1(), 1);
    EXPECT_EQ(trimmed->GetBoundaryCount(), 0);
    EXPECT_EQ(trimmed->GetBoundary(0), nullptr);
    auto* brep = Make<ManifoldSolidBRepIGES_RW>(186);
    EXPECT_EQ(brep->GetSOF(), 1);
    auto* instance = Make<SingularSubfigureInstanceIGES_RW>(408);
    EXPECT_EQ(instance->GetS(), 1.0);
    auto* face = Make<FaceIGES_RW>(510);
    EXPECT_EQ(face->GetOF(), 1);
    auto* ruled = Make<RuledSurfaceIGES_RW>(118);
    EXPECT_EQ(ruled->GetDEVFLG(), 1);
    EXPECT_EQ(ruled->GetDE1(), nullptr);
    auto* curve = Make<RationalBSplineCurveIGES_RW>(126);
    EXPECT_EQ(curve->GetT(-1), 0.0);
    EXPECT_EQ(curve->GetT(0), 0.0);
    // The 51st value needs more than 50 slots and leaves the capacity at 100; reading index 50
    // shows that the value added last is stored properly.
    for (int i = 0; i < 51; ++i) curve->AddT(i);
    EXPECT_EQ(curve->GetT(50), 50.0);
    EXPECT_EQ(curve->T.capacity, 100u);
    auto* text = Make<TextIGES_RW>(212);
    text->AddTEXT("one"), text->AddTEXT("two");
    EXPECT_STREQ(text->GetTEXT(1), "two");
    EXPECT_EQ(text->GetTEXT(5), nullptr);
    auto* matrix = Make<TransformMatrixIGES_RW>(124);
    // A 3 by 4 transform has 12 numbers, yet the thirteenth is kept too: the record stores what it
    // is given and does not check the length. Capacity here ends at 16, so the arrays do not all
    // grow by the same step.
    for (int i = 0; i < 13; ++i) matrix->AddElement(i);
    EXPECT_EQ(matrix->GetElementCount(), 13);
    EXPECT_EQ(matrix->Element.capacity, 16u);
    for (IfSomething* r : std::initializer_list<IfSomething*>{static_cast<IfBasicIGES*>(trimmed), static_cast<IfBasicIGES*>(brep),
                                                              static_cast<IfBasicIGES*>(instance), static_cast<IfBasicIGES*>(face),
                                                              static_cast<IfBasicIGES*>(ruled), static_cast<IfBasicIGES*>(curve),
                                                              static_cast<IfBasicIGES*>(text), static_cast<IfBasicIGES*>(matrix)})
        r->Release();
}

// The value of IP decides which lists accept data. An add that the current IP does not allow is
// dropped silently, and reading a missing X or Z gives -1.0e32, so callers can tell it from a real
// 0.
TEST(IGESRecords, CopiousDataGates) {
    auto* data = Make<CopiousDataIGES_RW>(106);
    EXPECT_EQ(data->GetZT(), 1.0);
    data->AddX(1.0);
    EXPECT_EQ(data->GetXCount(), 0);
    EXPECT_EQ(data->GetX(0), -1.0e32);
    data->SetIP(1);
    // With IP at 1 the X is stored but the Z is dropped, which is why GetZCount stays 0 below.
    data->AddX(1.0), data->AddY(2.0), data->AddZ(3.0);
    EXPECT_EQ(data->GetX(0), 1.0);
    EXPECT_EQ(data->GetX(1), -1.0e32);
    EXPECT_EQ(data->GetZCount(), 0);
    EXPECT_EQ(data->GetZ(0), -1.0e32);
    data->SetIP(3);
    data->AddI(0.5);
    EXPECT_EQ(data->GetI(0), 0.5);
    data->Release();
}

TEST(IGESRecords, RowsGrowToTheIndexAdded) {
    auto* surface = Make<ParametricSplineSurfaceIGES_RW>(114);
    // The first argument is the row. Adding to row 3 creates rows 0 to 3, so the count becomes 4
    // with rows 0 to 2 empty; the negative row that follows is ignored and leaves the count alone.
    surface->AddAX(3, 7.0);
    surface->AddAX(-1, 9.0);
    EXPECT_EQ(surface->GetAXCount(), 4);
    EXPECT_EQ(surface->GetAXCount(2), 0);
    EXPECT_EQ(surface->GetAX(3, 0), 7.0);
    EXPECT_EQ(surface->GetAX(0, 0), 0.0);
    EXPECT_EQ(surface->GetSZCount(), 0);
    surface->Release();

    auto* loop = Make<LoopIGES_RW>(508);
    EXPECT_EQ(loop->GetISOPCount(0), 0);
    EXPECT_EQ(loop->GetCURV(0, 0), nullptr);
    loop->AddISOP(4, 1);
    // The loop is passed only as a handy non-null pointer; row -1 is refused, so nothing is
    // stored.
    loop->AddCURV(-1, loop);
    EXPECT_EQ(loop->GetISOPCount(4), 1);
    EXPECT_EQ(loop->GetISOPCount(3), 0);
    EXPECT_EQ(loop->GetISOP(4, 0), 1);
    EXPECT_EQ(loop->GetISOP(4, 1), 0);
    EXPECT_EQ(loop->GetCURVCount(4), 0);
    loop->Release();
}

TEST(IGESRecords, KindTableCoversTheFiftyOneTypesWithTheirIdentifiers) {
    const int types[] = {100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 123, 124, 125, 126, 128,
                         130, 140, 142, 144, 150, 152, 154, 156, 158, 160, 162, 164, 168, 184, 186, 190, 202,
                         204, 206, 212, 214, 216, 218, 222, 230, 308, 314, 402, 408, 502, 504, 508, 510, 514};
    // Identifiers run upwards in the order of the list, starting with 1070 for type 100. 1103 is
    // skipped: type 190 gets 1102 and type 202 gets 1104, so the list ends with 1121 for type 514.
    // Inserting a type in the middle would shift the expected identifier of every later one.
    std::int32_t id = 1070;
    for (int type : types) {
        // The assertion after this lookup must stop the test on null, because the identifier is
        // read through the pointer next.
        const IGESRecordKind* kind = FindRecordKind(type);
        ASSERT_NE(kind, nullptr) << type;
        if (id == 1103) ++id;
        EXPECT_EQ(kind->interfaceId, id++) << type;
    }
    // The analytic surfaces of B-rep objects follow.
    for (int type : {192, 194, 196, 198}) {
        // The count carries on from the first loop, so these four get 1122 to 1125.
        const IGESRecordKind* kind = FindRecordKind(type);
        ASSERT_NE(kind, nullptr) << type;
        EXPECT_EQ(kind->interfaceId, id++) << type;
    }
    // 197 lies between two known types, so the lookup must match exactly and not by range.
    for (int type : {0, 101, 197, 406, 600}) EXPECT_EQ(FindRecordKind(type), nullptr) << type;
}

} // namespace
