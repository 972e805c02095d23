#pragma once

// The element container of a parts-list editing window: the lines it shows, line i standing for
// the description's i-th object, with the window's current line.
#include "hostapi/docs/SpcDescription.h"
#include "shared/containers/PArray.h"

#include <string>

class SpcAbstractElmContainer {
public:
    virtual ~SpcAbstractElmContainer() = default;
    // The documents of a line, "file<tab>comment" each (the comment may be absent); false when the
    // line has none to give.
    virtual bool GetDocumentStrings(int line, PArray<std::string>& strings) = 0;
};

class SpcVisualDescription : public SpcAbstractElmContainer {
public:
    enum LineKind { NoLine = 0, ObjectLine = 2, TextLine = 3 };

    explicit SpcVisualDescription(SpcDescription& description) : description(description) {}

    SpcDescription& description;

    LineKind IsIndexValid(int line) const;
    void SetCurrentLine(int line) { current_ = line; }
    // The object of the current line, or null.
    SpcObject* GetCurrentObject();
    bool GetDocumentStrings(int line, PArray<std::string>& strings) override;

private:
    int current_ = -1;
};
