#pragma once

#include "solidport/frame/PseudoObj.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IfModelBuilder;
class STEPProduct;
class MbMatrix3D;
class MbPlacement3D;
class STEPShapeRepresentation;
class STEPConverter;
class STEPItem;
class STEPRepresentation;
class STEPRepresentationRelationship;

// A text for the host: at most 255 characters, TAB, LF and CR as blanks, in file-name mode also
// the characters a file name cannot hold; absent when nothing but blanks is left.
class CleanName {
public:
    CleanName(const char* text, bool fileName);
    const char* get() const { return present_ ? text_.c_str() : nullptr; }

private:
    std::string text_;
    bool present_ = false;
};

// The lines of a product description: a line ends at LF or CR, the other of a pair LF CR or CR LF
// going with it; a line that reaches 255 characters is cut there and ends the description.
std::vector<std::string> DescriptionLines(const char* text);

// First record of every import: it is handed each instance as soon as the instance is read, and
// being record 0 it is built after all the others: it finishes the solids, finds the root of the
// product structure and hands the host its documents, or placed solids when it gave no structure.
class StepDocumentCreator : public PseudoObj {
public:
    // Only the item itself and its parts may be looked at here: what it refers to may be unread.
    StepDocumentCreator();
    ~StepDocumentCreator() override;
    virtual void CollectItem(STEPItem* item);
    void CreateModel(GConverter& converter) override;

private:
    // Makes rep_1 the child and rep_2 the parent wherever a shape representation takes part.
    void OrientRelationships(STEPConverter& converter,
                             std::vector<STEPRepresentationRelationship*>& shapeRelationships);
    STEPShapeRepresentation* FindShape(int32_t number) const;
    // The placed solids below the representation numbered number.
    void BuildLumps(STEPConverter& converter, int32_t number, int depth);
    void AddShapeLumps(STEPConverter& converter, STEPShapeRepresentation& shape, int depth);
    // The host's documents below the representation numbered number, inserted by builder (top
    // level without one) at placement.
    void MakeDocument(STEPConverter& converter, int32_t number, const MbPlacement3D& placement, IfModelBuilder* builder,
                      int depth);
    void MakeShapeDocument(STEPConverter& converter, STEPShapeRepresentation& shape, const MbPlacement3D& placement,
                           IfModelBuilder* builder, STEPRepresentation* naming, int depth);
    // The product of the representation as the properties of its document: designation, name,
    // description lines and author.
    void WriteProperties(STEPConverter& converter, STEPRepresentation& rep);
    // The design owner assignment naming the instance numbered number.
    STEPItem* FindAssignment(int32_t number) const;
    // Gives each solid that no representation lists one of its own, without a context.
    void AddUnlistedSolids(STEPConverter& converter);
    // The map from a child's coordinates into its parent's.
    void RelationshipMatrix(STEPConverter& converter, STEPRepresentationRelationship& relationship, MbMatrix3D& m);

    // Advanced B-rep representations, and plain ones until the creator is built, when only those
    // that list a solid are kept.
    std::vector<STEPShapeRepresentation*> shapes_;
    // Sorted by rep_2, then rep_1, once the creator is built.
    std::vector<STEPRepresentationRelationship*> relationships_;
    std::vector<STEPItem*> assignments_;
    // Instance numbers of the solids, and of the items of every representation.
    std::vector<int32_t> solids_;
    std::vector<int32_t> listed_;
    // The representations made for solids no representation lists.
    std::vector<std::unique_ptr<STEPShapeRepresentation>> unlisted_;
    // Relationships being walked, against cycles.
    std::vector<STEPRepresentationRelationship*> walking_;
};
