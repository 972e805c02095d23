/*
 * Builds a multipart MIME message in memory and writes it under the first free numbered name in
 * the outbox. SendDocuments splits the two lists, reads each file, and encodes its contents with
 * Base64 and its title with EncodedName. The outbox is touched only after all files were read, so
 * an unreadable one leaves no partial message behind.
 */
#include "hostapi/owl/TMailer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* Boundary = "velmar-document-boundary";

std::vector<std::string> Split(const char* list) {
    std::vector<std::string> parts;
    std::string part;
    // A null list counts as empty. Empty parts in the middle are kept, so names stay in step with
    // paths: "a;;b" gives three parts, while a trailing ';' adds none.
    for (std::istringstream in(list ? list : ""); std::getline(in, part, ';');) parts.push_back(part);
    return parts;
}

// Base64 in lines of 76 characters.
std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        // Packs three bytes into 24 bits, with zeros for those past the end.
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n bytes give n + 1 digits and the rest is padding: "Ma" becomes "TWE=".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
        // 19 groups of four digits make the 76 characters of a line.
        if ((i / 3 + 1) % 19 == 0) out += "\r\n";
    }
    // The next boundary must start on a new line, so a last line without a break gets one; empty
    // input gives just the break.
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
    return out;
}

// A file name in a header, CP1251 letters percent-encoded (RFC 2231).
std::string EncodedName(const std::string& name) {
    std::string out = "windows-1251''";
    for (unsigned char c : name) {
        // The test against 128 keeps out letters that the current locale may accept beyond ASCII.
        if (std::isalnum(c) && c < 128) {
            out += char(c);
        } else if (c == '.' || c == '-' || c == '_') {
            out += char(c);
        } else {
            // Room for the percent sign, two digits and the terminator: a space becomes "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

} // namespace

bool TMailer::SendDocuments(TWindow*, const char* paths, const char* names, bool) {
    if (outbox_.empty()) return false;
    const std::vector<std::string> files = Split(paths), titles = Split(names);
    std::ostringstream message;
    message << "MIME-Version: 1.0\r\nSubject: " << (titles.empty() ? std::string() : titles[0])
            << "\r\nContent-Type: multipart/mixed; boundary=\"" << Boundary << "\"\r\n\r\n";
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i], std::ios::binary);
        if (!in) return false;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty name counts as missing, and the file's name is taken without its folders.
        const std::string title = i < titles.size() && !titles[i].empty() ? titles[i] : fs::path(files[i]).filename().string();
        message << "--" << Boundary << "\r\nContent-Type: application/octet-stream\r\n"
                << "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename*="
                << EncodedName(title) << "\r\n\r\n" << Base64(bytes);
    }
    message << "--" << Boundary << "--\r\n";
    std::error_code error;
    // With the error code nothing is thrown; if the folder cannot be made, opening the file below
    // fails instead.
    fs::create_directories(outbox_, error);
    // The search starts at 1 each time, so the number of a message that was removed is used again.
    for (unsigned n = 1; n < 100000; ++n) {
        const fs::path file = fs::path(outbox_) / ("message" + std::to_string(n) + ".eml");
        if (fs::exists(file, error)) continue;
        std::ofstream out(file, std::ios::binary);
        if (!(out << message.str())) return false;
        sent_.push_back(file.string());
        return true;
    }
    return false;
}
