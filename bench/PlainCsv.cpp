/*
 * Collects cells as UTF-8 in pending_ and turns them into cp1250 bytes on disk only in flush().
 * text() and plain() both pass through cellStart(), endLine() flushes once a block is full, and
 * finish() writes the rest. The target path is not touched before finish() renames the temporary
 * file, and no row may follow finish(), because the file is closed by then. A failed file or
 * conversion call ends the process.
 */
#include "PlainCsv.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vtx::bench {

namespace {

constexpr size_t kBlock = 1 << 16;

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::abort();
}

} // namespace

PlainCsv::PlainCsv(const std::string& path)
    : path_(path), temporary_(path + ".part"), cp1250_(iconv_open("WINDOWS-1250", "UTF-8")) {
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_ || cp1250_ == reinterpret_cast<iconv_t>(-1))
        fail("plain CSV");
    // endLine() checks the size only after a whole line, so the buffer holds a full block plus the
    // line that crosses the limit.
    pending_.reserve(2 * kBlock);
}

PlainCsv::~PlainCsv() {
    if (file_)
        std::fclose(file_);
    iconv_close(cp1250_);
}

void PlainCsv::cellStart() {
    if (lineStarted_)
        pending_ += ';';
    lineStarted_ = true;
}

void PlainCsv::text(const char* utf8, size_t size) {
    cellStart();
    if (size == 0) {
        pending_ += "\"\"";
        return;
    }
    bool wrap = false;
    for (size_t i = 0; i < size && !wrap; ++i)
        wrap = utf8[i] == '"' || utf8[i] == ';' || utf8[i] == '\n' || utf8[i] == '\r';
    if (!wrap) {
        pending_.append(utf8, size);
        return;
    }
    pending_ += '"';
    for (size_t i = 0; i < size; ++i) {
        // The cell a"b comes out as "a""b".
        if (utf8[i] == '"')
            pending_ += '"';
        pending_ += utf8[i];
    }
    pending_ += '"';
}

void PlainCsv::plain(const char* ascii, size_t size) {
    cellStart();
    pending_.append(ascii, size);
}

void PlainCsv::endLine() {
    pending_ += "\r\n";
    lineStarted_ = false;
    if (pending_.size() >= kBlock)
        flush();
}

void PlainCsv::flush() {
    // A cp1250 character takes one byte and its UTF-8 form at least one, so the output always
    // fits.
    encoded_.resize(pending_.size());
    char* in = pending_.data();
    size_t inLeft = pending_.size();
    char* out = encoded_.data();
    size_t outLeft = encoded_.size();
    while (inLeft > 0) {
        if (iconv(cp1250_, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            fail("iconv");
        // One UTF-8 sequence cp1250 cannot hold: a "?" for all of it.
        const auto lead = static_cast<unsigned char>(*in);
        // iconv stops with in at the offending sequence. The lead byte gives its length, so 0xE4
        // skips three bytes; inLeft caps a sequence cut off at the end.
        const size_t length = std::min<size_t>(lead >= 0xF0   ? 4
                                               : lead >= 0xE0 ? 3
                                               : lead >= 0xC0 ? 2
                                                              : 1,
                                               inLeft);
        *out++ = '?';
        --outLeft;
        in += length;
        inLeft -= length;
        iconv(cp1250_, nullptr, nullptr, nullptr, nullptr);
    }
    const size_t bytes = encoded_.size() - outLeft;
    if (std::fwrite(encoded_.data(), 1, bytes, file_) != bytes)
        fail("fwrite");
    pending_.clear();
}

void PlainCsv::finish() {
    flush();
    // The data is synced before the rename, so the target name does not come to stand for
    // unwritten contents.
    if (std::fflush(file_) != 0 || fdatasync(fileno(file_)) != 0 || std::fclose(file_) != 0)
        fail("plain CSV");
    // Keeps the destructor from closing the file a second time.
    file_ = nullptr;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
        fail("rename");
}

} // namespace vtx::bench
