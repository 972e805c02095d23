#pragma once

// The host's autosave service: copies of open documents written now and then into the autosave
// folder, each recorded in the folder's index ("autosave.idx", one line "copy|document" per copy,
// the document's file name, or the unnamed document's name "БЕЗ ИМЕНИ N"). After a crash the
// host finds the copies through the index and offers to restore them. Also the host's unique
// temporary file names and its numbers of unnamed documents.
#include "hostapi/docs/VelmarDocument.h"

#include <string>

class SyFileAutosaver {
public:
    // The folder of the autosaved copies and of the unique temporary files (made on first use);
    // the host program or a test sets it, else it is "velmar-autosave" in the system's temporary
    // folder.
    static void SetFolder(const std::string& folder);
    static std::string Folder();
    // The name template of a document type's autosaved copies, and the type's extension (no dot).
    static const char* GetDocumentAliasNameTemplate(SysDocumentType type);
    static const char* GetStandartExtention(SysDocumentType type);
    // Writes a copy of the document into the folder and records it: under its file name, or, when
    // it has none, as the unnamed document of that number. The copy's name, empty when not written.
    static std::string Autosave(const VelmarDocument& document, int nonameNumber);
};

// A new file name in the autosave folder made from a template, reserved until released; the file
// is made empty. A new text (delete[] by the caller), null when none can be made.
char* GetUniqueSystemFileName(const char* nameTemplate, bool);
// Gives the name up and deletes the file.
void ReleaseUniqueFileName(const char* fileName);

// The numbers in use by unnamed documents, per document type.
class FsNonameNumbServer {
public:
    static void SetNonameNumber(int type, unsigned number);
    static bool IsNonameNumberUsed(int type, unsigned number);
    static void Reset();
};
