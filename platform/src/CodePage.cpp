#include "vtx/platform/CodePage.h"

#include "vtx/platform/Error.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace vtx {

namespace {

// One conversion descriptor for the length of one conversion.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(ErrorCode::General, QStringLiteral("iconv cannot convert from %1 to %2")
                                                .arg(QLatin1String(from), QLatin1String(to)));
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of input; onInvalid is told where an input sequence cannot be converted and returns how
    // many input bytes to skip and what to put in their place.
    template <typename OnInvalid> QByteArray convert(const QByteArray& input, OnInvalid onInvalid) {
        QByteArray output;
        char buffer[4096];
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out - buffer);
            if (result != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            const auto [skip, replacement] = onInvalid(static_cast<unsigned char>(*in), inLeft);
            output.append(replacement);
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that starts with lead, at least 1 and at most what is left.
size_t utf8SequenceLength(unsigned char lead, size_t left) {
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, left);
}

} // namespace

QString fromCp1250(const QByteArray& bytes) {
    Iconv cd("UTF-8", "WINDOWS-1250");
    return QString::fromUtf8(cd.convert(bytes, [](unsigned char, size_t) {
        return std::pair<size_t, QByteArray>{1, QByteArrayLiteral("\xEF\xBF\xBD")};
    }));
}

QByteArray toCp1250(const QString& text, bool* lossless) {
    Iconv cd("WINDOWS-1250", "UTF-8");
    bool clean = true;
    const QByteArray result = cd.convert(text.toUtf8(), [&clean](unsigned char lead, size_t left) {
        clean = false;
        return std::pair<size_t, QByteArray>{utf8SequenceLength(lead, left), QByteArrayLiteral("?")};
    });
    if (lossless)
        *lossless = clean;
    return result;
}

QString decodeUtf8OrCp1250(const QByteArray& bytes, bool* wasUtf8) {
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a leading byte-order mark
    const QString text = utf8.decode(bytes);
    const bool isUtf8 = !utf8.hasError();
    if (wasUtf8)
        *wasUtf8 = isUtf8;
    return isUtf8 ? text : fromCp1250(bytes);
}

} // namespace vtx
