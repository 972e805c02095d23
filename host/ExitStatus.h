#pragma once

// The exit statuses of velmar and every command, the rule that tells them apart and the one rule
// of partial success, shown in every help text.
constexpr int exitSuccess = 0;
// The job was tried and did not fully succeed: a file missing, unreadable or refused by its reader,
// an output not written, an invalid result, a cancel.
constexpr int exitFailed = 1;
// The command line cannot be carried out as written: nothing is read or written.
constexpr int exitUsage = 2;

inline const char* const exitStatuses =
    "Exit status: 0 success, 1 the job failed (a file missing, unreadable or refused, an output not "
    "written, an invalid result, a cancel), 2 usage (a bad option or argument, or a file whose "
    "extension names no format the command reads or writes; nothing is read or written).\n"
    "Partial success: a model read only in part, or with bodies that are not valid or that the "
    "output cannot take, is still converted, drawn or reported as far as it goes, what is missing "
    "told, with status 1; any other failure, a cancel or a stop writes nothing and leaves earlier "
    "files as they were.";
