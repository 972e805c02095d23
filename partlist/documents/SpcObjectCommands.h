#pragma once

// The host's commands on parts-list objects in a drawing, a 3D model or a parts-list document:
// a new object bound to the selected geometry, a text line, a section heading, a copy, new
// geometry for an object, regulated position leaders, and the open-documents dialog.
#include "hostapi/docs/SpcDescription.h"
#include "partlist/documents/SpcObjectColumns.h"
#include "partlist/documents/SpcObjectDialogs.h"
#include "shared/export.h"

#include <memory>
#include <string>

class GrDocumentEditor;
class TWindow;

// Results of the creating commands: an object's number, or the new row plus RowResult for a text
// line, a section heading and a copy that is not an object's; 0 when nothing was made.
constexpr double RowResult = 100000;

VELMAR_EXPORT double CopySpcObj(SpcDescription& description, GrDocumentEditor* editor);
VELMAR_EXPORT double CreateSPCObj(TWindow* parent, SpcDescription& description, GrDocumentEditor* editor, int row);
VELMAR_EXPORT double CreateSPCCommentObj(TWindow* parent, SpcDescription& description, GrDocumentEditor* editor, int row);
VELMAR_EXPORT double CreateSPCSection(TWindow* parent, SpcDescription& description, int row, GrDocumentEditor* editor);
VELMAR_EXPORT void Change3DGeometry(SpcObject* object, CmSpcDescription* description);
VELMAR_EXPORT void ChangeGeometry(SpcObject* object, GrDocumentEditor* editor);
VELMAR_EXPORT void RegulatePosLeaders(GrDocumentEditor* editor, bool vertical);
VELMAR_EXPORT bool CreateSheetsOpenDialog(TWindow* parent, PArray<SheetOpenParam>& list);
// The object's additional-parameters dialog; the object changes on OK only.
VELMAR_EXPORT void EditAdditionalParam(SpcUniqueObject* object);

// The text a line shows of its object.
std::string GetObjCommonStr(const SpcObject& object);
// What the geometry dialog tells when a model's selection goes into an object of a component:
// 8332, with 8337 on a line of its own when the host says the component carries parts-list
// objects already.
std::string ComponentSelectionInformation(SpcDescription* description, std::string& model);
// A drawing's editor and document marked modified.
void MarkModified(GrDocumentEditor& editor);
