#pragma once

// The clipboard: one block of text (CF_TEXT, CP1251, zero-terminated) that windows put there and
// take from it, between opening and closing it.
#include "hostapi/win/GlobalMemory.h"

#include <string>

constexpr UINT CF_TEXT = 1;

// False while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what the clipboard holds; only while open.
BOOL EmptyClipboard();
// The clipboard takes the block (CF_TEXT only); null when it is not open.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The clipboard's block, which stays the clipboard's; null when it is not open or holds none.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace velmar::owl {
// The clipboard's text, "" when it holds none.
std::string ClipboardText();
// Opens the clipboard, puts the text there in place of what it held, and closes it; false while
// another window has it open.
bool SetClipboardText(const std::string& text, HWND owner = nullptr);
// Empties the clipboard and closes it (test fixtures).
void ResetClipboard();
} // namespace velmar::owl
