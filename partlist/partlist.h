#pragma once

// What the host binds of libpartlist: the upper-case entry points, taken by name.
#include "shared/export.h"

class Catalog;
struct SpcOptionsParts;
class SpcDocument;
class TWindow;
struct GrSheet;

extern "C" {
VELMAR_EXPORT unsigned SPCGETCURVERSION();
VELMAR_EXPORT SpcDocument* EDITSPECIFICATIONDOCUMENT(char* fileName, bool readOnly, bool firstFlag, bool secondFlag);
VELMAR_EXPORT SpcDocument* EDITSPCBUFFERDOCUMENT(Catalog& buffer, const char* fileName, bool readOnly, bool secondFlag);
VELMAR_EXPORT SpcDocument* NEWSPECIFICATIONDOCUMENT(bool firstFlag, bool secondFlag);
VELMAR_EXPORT bool CLOSESPECIFICATIONDOCUMENT();
VELMAR_EXPORT bool CLOSESPECIFICATIONFILEDOCUMENT(const char* fileName);
VELMAR_EXPORT bool CLOSESPECIFICATIONBUFFERDOCUMENT(void* buffer);
VELMAR_EXPORT void SPECIFICATIONIDLEACTION(bool run);
VELMAR_EXPORT void RESTORESPECIFICATIONDOCUMENT(const char* autosaveFile);
VELMAR_EXPORT void SENDSPCDOCUMENT();
VELMAR_EXPORT bool SAVESPCDOCUMENTBYNAME(const char* fileName);
VELMAR_EXPORT bool SETSPCDIRECTACCESSMODE(void* buffer, int mode);
VELMAR_EXPORT void SpcTail();
// The title block's additional parameters of a sheet; true when the user confirmed them.
VELMAR_EXPORT bool StampEditAdditionParametrs(TWindow* parent, GrSheet* sheet);
}

// The worker of EDITSPECIFICATIONDOCUMENT, with the style to open the parts list with (or null).
VELMAR_EXPORT SpcDocument* _EditSpecificationDocument(char* fileName, bool readOnly, bool firstFlag, bool secondFlag,
                                                      SpcOptionsParts* options);
