/*
 * Appends the reported file names to a shared list, duplicates included.
 */
#include "hostapi/docs/SyFileObserver.h"

std::vector<std::string> SyFileObserver::ownChanges;

void SyFileObserver::FileChangedByMyself(const char* fileName, bool changed) {
    if (fileName && changed) ownChanges.emplace_back(fileName);
}
