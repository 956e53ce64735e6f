/*
 * Wraps a pxlib document: its lifetime, its memory, its error messages and its day numbers. The
 * library reports an error through onError, which stores the text, and check puts that text into
 * the exception.
 */
#include "ParadoxDocument.h"

#include "vtx/platform/Error.h"

#include <cstring>
#include <new>

namespace vtx::gridkit {

namespace {

// Paradox counts days from 1 January of the year 1; the library's day numbers are Julian ones.
constexpr long kJulianDayOfYearOne = 1721425;

} // namespace

ParadoxDocument::ParadoxDocument() {
    // The three nulls leave memory handling to the library's defaults. The last argument comes
    // back as data in onError, so the object must stay at its address.
    doc_ = PX_new3(&ParadoxDocument::onError, nullptr, nullptr, nullptr, this);
    if (!doc_)
        throw Error(ErrorCode::General, QStringLiteral("Cannot start the Paradox library"));
}

ParadoxDocument::~ParadoxDocument() {
    if (open_)
        PX_close(doc_);
    PX_delete(doc_);
}

void ParadoxDocument::onError(pxdoc_t*, int, const char* message, void* data) {
    static_cast<ParadoxDocument*>(data)->lastError_ = QString::fromLocal8Bit(message);
}

void ParadoxDocument::check(int result, const QString& what, const QString& file) const {
    if (result < 0)
        throw Error(ErrorCode::Io, QStringLiteral("%1 %2: %3").arg(what, file, lastError_));
}

// Uses the document's own allocator, since the library frees such blocks itself. Zeroing gives
// unset members a defined value and ends the text made by copy.
void* ParadoxDocument::allocate(size_t size) const {
    void* memory = doc_->malloc(doc_, size, "vtx");
    if (!memory)
        throw std::bad_alloc();
    return std::memset(memory, 0, size);
}

char* ParadoxDocument::copy(const QByteArray& text) const {
    auto* copied = static_cast<char*>(allocate(size_t(text.size()) + 1));
    std::memcpy(copied, text.constData(), size_t(text.size()));
    return copied;
}

void ParadoxDocument::release(void* memory) const {
    doc_->free(doc_, memory);
}

long ParadoxDocument::dayNumber(int year, int month, int day) {
    // The first day counts as 1, not 0; 1 January 2000 is 2451545 - 1721425 = 730120.
    return PX_GregorianToSdn(year, month, day) - kJulianDayOfYearOne;
}

void ParadoxDocument::date(long dayNumber, int* year, int* month, int* day) {
    PX_SdnToGregorian(dayNumber + kJulianDayOfYearOne, year, month, day);
}

} // namespace vtx::gridkit
