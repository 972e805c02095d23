#include "hostapi/kernel/PrimitiveSolids.h"
#include "hostapi/model/HostModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

MbPlacement3D At(double x, double y, double z) {
    return MbPlacement3D(MbCartPoint3D(x, y, z), MbVector3D(0, 0, 1), MbVector3D(1, 0, 0));
}

// Turned a quarter about Z and moved.
MbPlacement3D TurnedAt(double x, double y, double z) {
    return MbPlacement3D(MbCartPoint3D(x, y, z), MbVector3D(0, 0, 1), MbVector3D(0, 1, 0));
}

std::string Text(const char* text) {
    return text ? text : "(null)";
}

// The components of an assembly through its interface, each released after reading.
struct Seen {
    int32_t key;
    bool assembly;
    MbPlacement3D placement;
    std::string name;
};
std::vector<Seen> Components(IfSomething* document) {
    std::vector<Seen> seen;
    AssemblyPtr assembly(document);
    if (!assembly) return seen;
    while (IModelComponent* component = assembly->NextComponent()) {
        Seen s{component->GetDocumentKey(), component->IsAssembly(), {}, {}};
        component->GetPlacement(s.placement);
        PropertiesPtr properties(component);
        s.name = Text(properties ? properties->GetName() : nullptr);
        seen.push_back(s);
        component->Release();
    }
    return seen;
}

} // namespace

// A model as an import builds it: an assembly with a part used twice and a subassembly that uses
// the part once more; read back through the interfaces an export walks.
TEST(HostModel, BuiltThenWalkedThroughItsInterfaces) {
    MbSolid* box = CreateBoxSolid(MbPlacement3D(), 10, 20, 30);
    box->AddRef(); // the test's own, to see every other reference given back
    {
        HostModel model;
        IfHolder top(model.NewAssembly("top"));
        PropertiesPtr topProperties(top.get());
        ASSERT_TRUE(topProperties);
        topProperties->SetDesignation("A-100");
        topProperties->SetName("Top assembly");
        topProperties->SetAuthor("Ivanov");
        topProperties->AddTextLine("first");
        topProperties->AddTextLine("second");

        AssemblyPtr assembly(top.get());
        ASSERT_TRUE(assembly);
        IfHold<IfModelBuilder> builder(assembly->GetBuilder());
        // Named before it is inserted, as an import names an occurrence.
        PropertiesPtr(builder.get())->SetName("bracket:1");
        IfHolder part(builder->NewDetail(At(100, 0, 0), box, "bracket"));
        DetailPtr detail(part.get());
        builder->InsertDetail(At(200, 0, 0), detail.get());
        PropertiesPtr(builder.get())->SetName("bracket:2");
        IfHolder sub(builder->NewSubAssembly(TurnedAt(0, 50, 0), "sub"));
        {
            AssemblyPtr subAssembly(sub.get());
            IfHold<IfModelBuilder> inner(subAssembly->GetBuilder());
            inner->InsertDetail(At(5, 0, 0), detail.get());
        }

        EXPECT_TRUE(model.IsAssembly());
        EXPECT_EQ(model.GetDetail(), nullptr);
        IfHolder exported(model.GetAssembly());
        ASSERT_EQ(exported.get(), AssemblyPtr(top.get()).get());
        EXPECT_EQ(Text(AssemblyPtr(exported.get())->GetName()), "top");
        PropertiesPtr read(exported.get());
        EXPECT_EQ(Text(read->GetDesignation()), "A-100");
        EXPECT_EQ(Text(read->GetName()), "Top assembly");
        EXPECT_EQ(Text(read->GetAuthor()), "Ivanov");
        EXPECT_EQ(Text(read->GetTextLine(0)), "first");
        EXPECT_EQ(Text(read->GetTextLine(1)), "second");
        EXPECT_EQ(read->GetTextLine(2), nullptr);
        EXPECT_EQ(read->GetTextLine(-1), nullptr);

        // Twice, to see the walk start again after its end.
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<Seen> seen = Components(exported.get());
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[0].key, seen[1].key);
            EXPECT_NE(seen[0].key, seen[2].key);
            EXPECT_FALSE(seen[0].assembly);
            EXPECT_TRUE(seen[2].assembly);
            EXPECT_EQ(seen[0].name, "bracket:1");
            EXPECT_EQ(seen[1].name, "bracket:2");
            EXPECT_EQ(seen[2].name, "(null)");
            EXPECT_DOUBLE_EQ(seen[1].placement.GetOrigin().x, 200);
            EXPECT_DOUBLE_EQ(seen[2].placement.GetAxisX().y, 1);
        }
        IModelComponent* first = AssemblyPtr(exported.get())->NextComponent();
        IfHolder firstPart(first->GetDetail());
        EXPECT_EQ(first->GetAssembly(), nullptr);
        EXPECT_EQ(DetailPtr(firstPart.get())->GetSolid(), box);
        EXPECT_EQ(Text(DetailPtr(firstPart.get())->GetName()), "bracket");
        first->Release();

        // The part inside the turned subassembly: (5, 0, 0) turned a quarter is (0, 5, 0), then
        // moved by (0, 50, 0).
        std::vector<MbCartPoint3D> partOrigins;
        WalkModel(model, [&](const ModelVisit& visit) {
            if (!DetailPtr(visit.document)) return;
            MbCartPoint3D origin;
            origin.Transform(visit.place);
            partOrigins.push_back(origin);
        });
        ASSERT_EQ(partOrigins.size(), 3u);
        EXPECT_NEAR(partOrigins[2].x, 0, 1e-12);
        EXPECT_NEAR(partOrigins[2].y, 55, 1e-12);
        EXPECT_NEAR(partOrigins[0].x, 100, 1e-12);
    }
    EXPECT_EQ(box->GetUseCount(), 1u);
    box->Release();
}

// An assembly cannot hold itself or an assembly above it: such an insert is refused and every
// reference still returns (a cycle would keep its documents alive).
TEST(HostModel, AssemblyAboveIsRefused) {
    HostModel model;
    IfHolder top(model.NewAssembly("top"));
    AssemblyPtr topAssembly(top.get());
    IfHold<IfModelBuilder> builder(topAssembly->GetBuilder());
    IfHolder sub(builder->NewSubAssembly(MbPlacement3D(), "sub"));
    AssemblyPtr subAssembly(sub.get());
    IfHold<IfModelBuilder> inner(subAssembly->GetBuilder());
    inner->InsertAssembly(MbPlacement3D(), topAssembly.get());
    inner->InsertAssembly(MbPlacement3D(), subAssembly.get());
    EXPECT_TRUE(Components(sub.get()).empty());
    builder->InsertAssembly(MbPlacement3D(), subAssembly.get());
    builder->InsertAssembly(MbPlacement3D(), nullptr);
    EXPECT_EQ(Components(top.get()).size(), 2u);
}

// Several top-level documents export as one assembly of them at the origin; one part exports as
// that part; identity answers tell one object from another.
TEST(HostModel, DocumentToExport) {
    HostModel model;
    EXPECT_FALSE(model.IsAssembly());
    EXPECT_EQ(model.GetAssembly(), nullptr);
    EXPECT_EQ(model.GetDetail(), nullptr);
    IfHolder one(model.NewDetail(nullptr, nullptr));
    EXPECT_FALSE(model.IsAssembly());
    IfHolder detail(model.GetDetail());
    EXPECT_EQ(detail.get(), one.get());
    EXPECT_EQ(DetailPtr(one.get())->GetName(), nullptr);
    EXPECT_EQ(DetailPtr(one.get())->GetSolid(), nullptr);

    IfHolder two(model.NewAssembly("second"));
    EXPECT_TRUE(model.IsAssembly());
    IfHolder gathered(model.GetAssembly());
    const std::vector<Seen> seen = Components(gathered.get());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].assembly);
    EXPECT_TRUE(seen[1].assembly);
    EXPECT_DOUBLE_EQ(seen[1].placement.GetOrigin().x, 0);
    IfHolder again(model.GetAssembly());
    EXPECT_EQ(again.get(), gathered.get());

    IfHolder identity1(one->QueryInterface(kIfSomething));
    PropertiesPtr properties(one.get());
    IfHolder identity2(properties->QueryInterface(kIfSomething));
    EXPECT_EQ(identity1.get(), identity2.get());
    EXPECT_EQ(one->QueryInterface(kIfModelAssembly), nullptr);
    model.SetUseLumps(true);
    EXPECT_TRUE(model.UseLumps());
}
