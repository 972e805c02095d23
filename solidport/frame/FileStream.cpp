/*
 * Moves bytes between POSIX file descriptors and the standard stream interface, translating line
 * ends in text form. Written characters gather in out_ and leave through FlushOutput and WriteAll;
 * underflow reads into raw_ and hands on the narrowed text in in_. Both directions use raw_, each
 * only within one call, while pendingCr_ carries a CR from one raw chunk to the next. A failed
 * write stays noted in writeFailed_ until the next open, so that sync and close still report it.
 */
#include "solidport/frame/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileStreamBuf::FileStreamBuf()
    : fd_(-1), text_(false), writeFailed_(false), in_(new char[bufferSize]), raw_(new char[bufferSize]),
      out_(new char[bufferSize]), pendingCr_(false) {}

FileStreamBuf::~FileStreamBuf() {
    close();
    delete[] in_;
    delete[] raw_;
    delete[] out_;
}

bool FileStreamBuf::open(const char* path, std::ios::openmode mode) {
    if (fd_ >= 0 || !path) return false;
    int flags = O_CLOEXEC;
    const bool in = mode & std::ios::in, out = mode & std::ios::out;
    if (in && out)
        flags |= O_RDWR;
    else if (out)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // Output alone creates or truncates the file. Input and output together keep the content and
    // need an existing file, unless trunc is given; with app the file is created but not
    // truncated.
    if (out && !(mode & std::ios::app) && (!in || (mode & std::ios::trunc))) flags |= O_CREAT | O_TRUNC;
    if (mode & std::ios::app) flags |= O_CREAT | O_APPEND;
    int fd = ::open(path, flags, 0644);
    if (fd < 0) return false;
    struct stat info;
    // POSIX lets a directory be opened for reading and fails only at the read, so it is refused
    // here, while open can still answer false.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    text_ = !(mode & std::ios::binary);
    writeFailed_ = false;
    pendingCr_ = false;
    setg(in_, in_, in_);
    setp(out_, out_ + bufferSize);
    if (mode & std::ios::ate) seekoff(0, std::ios::end, mode);
    return true;
}

bool FileStreamBuf::close() {
    if (fd_ < 0) return false;
    // Flushing comes first, as it needs the descriptor; writeFailed_ adds the failures of earlier
    // flushes, whose data has already left the buffer.
    bool ok = FlushOutput() && !writeFailed_;
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    setg(in_, in_, in_);
    setp(nullptr, nullptr);
    return ok;
}

bool FileStreamBuf::WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailed_ = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileStreamBuf::FlushOutput() {
    if (fd_ < 0 || !pbase()) return true;
    const char* begin = pbase();
    const char* end = pptr();
    // The put area is emptied before the write, and begin and end keep its old range; after a
    // failed write the same data is therefore not sent again.
    setp(out_, out_ + bufferSize);
    if (!text_) return WriteAll(begin, static_cast<std::size_t>(end - begin));
    // Line feeds become CR LF in the read buffer, which output does not use, so that a file of
    // short lines still goes out in whole buffers rather than a write per line.
    // The runs between them are copied whole.
    char* at = raw_;
    char* const last = raw_ + bufferSize - 1; // room for a CR LF pair
    const char* p = begin;
    while (p < end) {
        if (at >= last) {
            if (!WriteAll(raw_, static_cast<std::size_t>(at - raw_))) return false;
            at = raw_;
        }
        const std::size_t most =
            std::min(static_cast<std::size_t>(last - at), static_cast<std::size_t>(end - p));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', most));
        const char* const stop = lf ? lf : p + most;
        std::memcpy(at, p, static_cast<std::size_t>(stop - p));
        at += stop - p;
        p = stop;
        if (lf) {
            *at++ = '\r';
            *at++ = *p++;
        }
    }
    return WriteAll(raw_, static_cast<std::size_t>(at - raw_));
}

FileStreamBuf::int_type FileStreamBuf::overflow(int_type c) {
    // Called when the buffer is full, or without a character just to flush. Once a write has
    // failed, further characters are refused rather than written after a gap.
    if (fd_ < 0 || writeFailed_ || !FlushOutput()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    return traits_type::not_eof(c);
}

int FileStreamBuf::sync() {
    return FlushOutput() && !writeFailed_ ? 0 : -1;
}

FileStreamBuf::int_type FileStreamBuf::underflow() {
    if (fd_ < 0) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (pptr() != pbase() && !FlushOutput()) return traits_type::eof();
    for (;;) {
        ssize_t n = ::read(fd_, raw_, bufferSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return traits_type::eof();
        char* dst = in_;
        if (n == 0) {
            // A lone CR at the very end of the file is kept.
            if (!pendingCr_) return traits_type::eof();
            pendingCr_ = false;
            *dst++ = '\r';
            setg(in_, in_, dst);
            return traits_type::to_int_type(*gptr());
        }
        // The runs between CRs are copied whole.
        const char* src = raw_;
        const char* const end = raw_ + n;
        while (src < end) {
            if (pendingCr_) {
                pendingCr_ = false;
                if (*src != '\n') *dst++ = '\r';
            }
            const char* cr =
                text_ ? static_cast<const char*>(std::memchr(src, '\r', std::size_t(end - src))) : nullptr;
            const char* const stop = cr ? cr : end;
            std::memcpy(dst, src, std::size_t(stop - src));
            dst += stop - src;
            if (!cr) break;
            // The CR is held back until the next byte, perhaps in the next chunk, shows whether a
            // line feed follows: a, CR, LF, b comes out as a, LF, b, while a, CR, b keeps all
            // three.
            pendingCr_ = true;
            src = cr + 1;
        }
        // A chunk of nothing but one CR yields no character yet, so the loop reads on instead of
        // handing back an empty buffer.
        if (dst != in_) {
            setg(in_, in_, dst);
            return traits_type::to_int_type(*gptr());
        }
    }
}

FileStreamBuf::pos_type FileStreamBuf::seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) {
    if (fd_ < 0 || !FlushOutput()) return pos_type(off_type(-1));
    if (dir == std::ios::cur) {
        // Positions are file offsets; read-ahead that is not consumed yet is not counted. In text
        // form a dropped CR makes this approximate, as text-mode positions are.
        off_type here = ::lseek(fd_, 0, SEEK_CUR);
        if (here < 0) return pos_type(off_type(-1));
        // With 100 bytes read, 40 of them not consumed and no CR held back, the position is 60.
        here -= (egptr() - gptr()) + (pendingCr_ ? 1 : 0);
        // A mere question for the position, as tellg asks, returns before the read-ahead is
        // dropped, so reading goes on undisturbed.
        if (offset == 0) return pos_type(here);
        offset += here;
        dir = std::ios::beg;
    }
    off_type at = ::lseek(fd_, offset, dir == std::ios::beg ? SEEK_SET : SEEK_END);
    setg(in_, in_, in_);
    pendingCr_ = false;
    return pos_type(at);
}

FileStreamBuf::pos_type FileStreamBuf::seekpos(pos_type pos, std::ios::openmode which) {
    return seekoff(off_type(pos), std::ios::beg, which);
}

void FileStream::open(const char* path, std::ios::openmode mode) {
    if (buf_.open(path, mode))
        clear();
    else
        setstate(std::ios::failbit);
}

void FileStream::close() {
    if (!buf_.close()) setstate(std::ios::failbit);
}
