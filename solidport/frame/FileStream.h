#pragma once

#include <iostream>
#include <streambuf>

// File buffer of the exchange streams. A file opened without std::ios::binary is a text file as
// the exchange files of the original platform are: a line feed is stored as CR LF, and on reading
// CR LF comes back as a line feed.
class FileStreamBuf : public std::streambuf {
public:
    FileStreamBuf();
    ~FileStreamBuf() override;
    FileStreamBuf(const FileStreamBuf&) = delete;
    FileStreamBuf& operator=(const FileStreamBuf&) = delete;

    bool open(const char* path, std::ios::openmode mode);
    // False when pending output could not be written or the file not closed cleanly.
    bool close();
    bool is_open() const { return fd_ >= 0; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios::openmode which) override;

private:
    bool FlushOutput();
    bool WriteAll(const char* data, std::size_t size);

    static constexpr std::size_t bufferSize = 1 << 16;
    int fd_;
    bool text_;
    bool writeFailed_;
    char* in_;
    char* raw_;
    char* out_;
    bool pendingCr_; // a CR ended the last raw chunk read
};

// The data and log streams of one exchange: an iostream on a FileStreamBuf.
class FileStream : public std::iostream {
public:
    FileStream() : std::iostream(nullptr) { init(&buf_); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens the file (std::ios::out truncates); sets failbit when it cannot be opened.
    void open(const char* path, std::ios::openmode mode);
    // Writes what is pending and closes; sets failbit when that fails or nothing was open.
    void close();
    bool is_open() const { return buf_.is_open(); }

private:
    FileStreamBuf buf_;
};
