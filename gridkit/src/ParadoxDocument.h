#pragma once

#include <QString>
// The library's header does not declare C linkage itself.
extern "C" {
#include <paradox.h>
}

namespace vtx::gridkit {

// A pxlib document that keeps the library's last error message and is deleted with the object.
class ParadoxDocument {
public:
    ParadoxDocument();
    ~ParadoxDocument();
    ParadoxDocument(const ParadoxDocument&) = delete;
    ParadoxDocument& operator=(const ParadoxDocument&) = delete;

    pxdoc_t* get() const { return doc_; }
    // Raises Error(ErrorCode::Io) with what, the file and the library's message, when result is negative.
    void check(int result, const QString& what, const QString& file) const;
    // Once the file is open or created: closed by the destructor.
    void opened() { open_ = true; }
    void closed() { open_ = false; }

    // Memory the library frees, or that it gave and we free.
    void* allocate(size_t size) const;
    char* copy(const QByteArray& text) const;
    void release(void* memory) const;

    // Days and milliseconds as Paradox counts them, from 1 January of the year 1.
    static long dayNumber(int year, int month, int day);
    static void date(long dayNumber, int* year, int* month, int* day);

private:
    static void onError(pxdoc_t*, int, const char* message, void* data);

    pxdoc_t* doc_ = nullptr;
    QString lastError_;
    bool open_ = false;
};

} // namespace vtx::gridkit
