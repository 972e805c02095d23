#pragma once

// Deletes a file; nonzero on success, 0 when it cannot be deleted.
int DeleteFileA(const char* path);
