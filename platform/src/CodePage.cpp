#include "vtx/platform/CodePage.h"

#include "vtx/platform/Error.h"

#include <QStringDecoder>
#include <algorithm>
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

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool hasNonAscii(const QByteArray& bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// UTF-8 in which a byte that does not belong to a UTF-8 sequence stands for its cp1250 character.
QString fromUtf8WithCp1250Bytes(const QByteArray& bytes) {
    Iconv cd("UTF-8", "UTF-8");
    return QString::fromUtf8(cd.convert(bytes, [](unsigned char byte, size_t) {
        return std::pair<size_t, QByteArray>{1, fromCp1250(QByteArray(1, static_cast<char>(byte))).toUtf8()};
    }));
}

} // namespace

QString fromCp1250(const QByteArray& bytes) {
    Iconv cd("UTF-8", "WINDOWS-1250");
    return QString::fromUtf8(cd.convert(bytes, [](unsigned char, size_t) {
        return std::pair<size_t, QByteArray>{1, QByteArrayLiteral("\xEF\xBF\xBD")};
    }));
}

namespace {

// Text in a single-byte code page; a character the page cannot hold becomes "?".
QByteArray fromUtf8Replacing(const char* codePage, const QByteArray& utf8, bool* lossless) {
    Iconv cd(codePage, "UTF-8");
    bool clean = true;
    const QByteArray result = cd.convert(utf8, [&clean](unsigned char lead, size_t left) {
        clean = false;
        return std::pair<size_t, QByteArray>{utf8SequenceLength(lead, left), QByteArrayLiteral("?")};
    });
    if (lossless)
        *lossless = clean;
    return result;
}

} // namespace

QByteArray toCp1250(const QString& text, bool* lossless) {
    return fromUtf8Replacing("WINDOWS-1250", text.toUtf8(), lossless);
}

QByteArray utf8ToCp1250(const QByteArray& utf8, bool* lossless) {
    return fromUtf8Replacing("WINDOWS-1250", utf8, lossless);
}

QByteArray toIso88592(const QString& text, bool* lossless) {
    return fromUtf8Replacing("ISO-8859-2", text.toUtf8(), lossless);
}

QString decodeUtf8OrCp1250(const QByteArray& bytes, TextEncoding* encoding) {
    TextEncoding found = TextEncoding::Cp1250;
    QString text;
    if (bytes.startsWith(kByteOrderMark)) {
        found = TextEncoding::Utf8WithBom;
        text = fromUtf8WithCp1250Bytes(bytes.sliced(kByteOrderMark.size()));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (!utf8.hasError() && hasNonAscii(bytes))
            found = TextEncoding::Utf8;
        else
            text = fromCp1250(bytes);
    }
    if (encoding)
        *encoding = found;
    return text;
}

QByteArray encodeUtf8OrCp1250(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1250) {
        const QByteArray bytes = toCp1250(text);
        if (decodeUtf8OrCp1250(bytes) == text)
            return bytes;
    }
    const QByteArray utf8 = text.toUtf8();
    return encoding == TextEncoding::Utf8WithBom ? kByteOrderMark + utf8 : utf8;
}

} // namespace vtx
