#pragma once

// Links between documents and the parts-list objects that stand for them. An object names the
// document it is linked with; the document keeps a back link (BaseDocumentLinker) naming the
// file that holds the object, the object's unique number as the key and the title-block cells
// the link carries. Texts of those cells flow between the document's title block and the object.
#include "shared/containers/PArray.h"
#include "shared/containers/SArray.h"

#include <string>

class VelmarDocument;
struct SpcObject;
class MdBaseGroup;

// Title-block cells: the object's name and designation; every other cell is kept as a text of
// its own.
enum StampCellId : unsigned { StampName = 1, StampDesignation = 2 };

// The text of a title-block cell (CP1251).
struct TeBaseElmText {
    std::string text;
};

class BaseDocumentLinkerContainer;

// A back link held by a document.
class BaseDocumentLinker {
public:
    BaseDocumentLinkerContainer* owner = nullptr;
    std::string fileName; // the document that holds the linked object
    double key = 0;       // the object's unique number
    SArray<unsigned int> cells;
    unsigned char broken = 0;
};

// A document's back links, and the way to its title blocks: a link reads the main one (a
// drawing's first sheet's) and writes every cell into it, and the designation into the title
// block of each further sheet, which shows the drawing's designation too.
class BaseDocumentLinkerContainer {
public:
    explicit BaseDocumentLinkerContainer(VelmarDocument* document) : document(document) {}
    BaseDocumentLinkerContainer(const BaseDocumentLinkerContainer&) = delete;
    BaseDocumentLinkerContainer& operator=(const BaseDocumentLinkerContainer&) = delete;

    VelmarDocument* document;
    PArray<BaseDocumentLinker> linkers{0, 1, true};

    BaseDocumentLinker* Find(double key) const;
    // A link of that key is made or renewed (also where it was broken).
    void AddDocLinker(double key, const std::string& ownerName, const SArray<unsigned int>& cells);
    void RemoveDocLinker(double key);
    // The main title block's texts of the cells, in their order (empty for a cell without text).
    // Every link of the document shows the same title block, whatever its key.
    void GetStampTexts(double key, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells) const;
    // Writes the texts into the title blocks' cells, matched by position; sets the document's
    // modified bit when a cell changed. A drawing takes them only in its title-block editing mode.
    void SetStampTexts(double key, PArray<TeBaseElmText>& texts, SArray<unsigned int>& cells);

private:
    // Links and title block are the document's: a change marks it modified.
    void Changed();
};

// The request of the operations that make, refresh and create the documents of links.
struct SpcLinkerStruct {
    SpcObject* object = nullptr;
    std::string document; // the linked document's file name
    std::string owner;    // the file that holds the object; empty when it has no name yet
    SArray<unsigned int> cells;
    unsigned char state = 0; // in: 1 or 3 copy the document's texts into the object, 3 without a back link; out: 1 done
    bool keep = false;       // keep the back link in the document and write the document
    MdBaseGroup* group = nullptr; // geometry of the owner drawing for a new drawing sheet
};
