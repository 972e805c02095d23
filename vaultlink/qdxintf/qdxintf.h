#pragma once

// The document-management product's interface library, as this project builds it for hosts
// without the product: a tiny document vault kept in a folder.
//
// The vault folder is $QDX_VAULT, else the folder of this library. It holds:
//
//   vault.ini      the elements, one section each (the host's key-file format: "[section]" lines,
//                  "key=value" lines, bytes below 0x20 and '\' written as \xHH):
//                      [element 0]
//                      file=/home/user/parts/shaft.cdw     the document's file
//                      right=2                             access right: 1, 2 or 3
//                      attr.Designation=SHAFT-01           attributes of the element, by name
//                      data.5=SHAFT-01                     interface data: attribute id 5 and value
//                  Element ids count from 0.
//   dialogs.txt    the answers of the save and open "dialogs", one line per dialog, taken in order
//                  (the line is removed): "<result> <file name> [preview=0|1]". Result 1 means the
//                  user chose the name; any other result leaves the name buffer as it was. Without
//                  a line the dialog is cancelled (0).
//   calls.txt      one line appended per call: the function's name and its arguments, so that a
//                  test or a person sees what the host asked.
//
// A saved document becomes an element (right 2) when it is not one yet, and the records handed
// with it become its interface data.

#include <cstdint>

extern "C" {

// One interface data record: 4-byte attribute id, 255-byte value (CP1251, terminated); 259 bytes.
constexpr int qdxRecordSize = 259;

int qdxSaveFile2(std::int32_t owner, const char* filter, char* name, int size, const unsigned char* records,
                 int count, const char* appName);
int qdxSaveFile(std::int32_t owner, const char* filter, char* name, int size, const unsigned char* records, int count);
int qdxOpenFiles2(std::int32_t owner, const char* filter, char* names, int size, unsigned char* preview,
                  const char* appName);
int qdxOpenFiles(std::int32_t owner, const char* filter, char* names, int size, unsigned char* preview);
int qdxOpenFile2(std::int32_t owner, const char* filter, char* name, int size, unsigned char* preview,
                 const char* appName);
int qdxOpenFile(std::int32_t owner, const char* filter, char* name, int size, unsigned char* preview);
int qdxGetIdElementForFileName(const char* fileName);
int qdxGetElementAttrValueByName(int id, const char* attrName, char* value, int size);
int qdxSetElementAttrValueByName(std::int32_t owner, int id, const char* attrName, const char* value);
short qdxGetRightForFileName(const char* fileName);
int qdxGetInterfaceData(int id, unsigned char* records);
int qdxSetInterfaceData(std::int32_t owner, int id, const unsigned char* oldRecords, const unsigned char* newRecords,
                        int oldCount, int newCount);
}
