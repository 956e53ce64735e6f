#pragma once

// The text file of the table export written the plain C way, the limit a layer's writer is measured against:
// cells given as UTF-8, separated by ";", lines ended by CR LF, a cell quoted as the export quotes it, the
// text converted to cp1250 in large blocks (a character cp1250 lacks becomes "?"), written into a temporary
// file that is synced and then takes the target's name.

#include <cstddef>
#include <cstdio>
#include <iconv.h>
#include <string>

namespace vtx::bench {

class PlainCsv {
public:
    explicit PlainCsv(const std::string& path);
    ~PlainCsv();
    PlainCsv(const PlainCsv&) = delete;
    PlainCsv& operator=(const PlainCsv&) = delete;

    // Text: doubled quotes, wrapped when it holds a quote, the separator or a line break; empty text as "".
    void text(const char* utf8, size_t size);
    // A value written as it is (numbers, dates, booleans), or nothing for null (size 0).
    void plain(const char* ascii, size_t size);
    void endLine();
    void finish();

private:
    void cellStart();
    void flush();

    std::string path_;
    std::string temporary_;
    FILE* file_ = nullptr;
    iconv_t cp1250_;
    std::string pending_; // UTF-8
    std::string encoded_;
    bool lineStarted_ = false;
};

} // namespace vtx::bench
