#pragma once

// The window library's mail sender. Nothing is sent from here: each message is written as a
// MIME file (.eml, the documents attached) into the outbox folder, for a mail program to pick up.
#include <string>
#include <vector>

class TWindow;

class TMailer {
public:
    // The folder the messages go to (none: nothing can be sent).
    void SetOutbox(const std::string& folder) { outbox_ = folder; }
    const std::string& Outbox() const { return outbox_; }

    // Sends the files (paths separated by ';') attached under the names given (same order,
    // separated by ';'; a missing name takes the file's). False when a file cannot be read or the
    // message cannot be written.
    bool SendDocuments(TWindow* owner, const char* paths, const char* names, bool);
    // The messages written so far, oldest first.
    const std::vector<std::string>& Sent() const { return sent_; }

private:
    std::string outbox_;
    std::vector<std::string> sent_;
};
