/*
 * Keeps an error's message with its code, place and cause, and joins the messages along the chain
 * of causes into one text.
 */
#include "vtx/platform/Error.h"

namespace vtx {

Error::Error(ErrorCode code, const QString& message, std::exception_ptr cause, std::source_location where)
    : std::runtime_error(message.toStdString()), code_(code), message_(message), cause_(std::move(cause)),
      where_(where) {
}

QString Error::fullMessage() const {
    QString text = message_;
    std::exception_ptr next = cause_;
    while (next) {
        // An exception_ptr can be looked into only by throwing it again. Each handler sets next,
        // to the nested cause or to null, or the loop would never end.
        try {
            std::rethrow_exception(next);
        } catch (const Error& e) {
            text += QLatin1Char('\n') + e.message();
            next = e.cause();
        } catch (const std::exception& e) {
            text += QLatin1Char('\n') + QString::fromUtf8(e.what());
            next = nullptr;
        } catch (...) {
            next = nullptr;
        }
    }
    return text;
}

QString errorText(const std::exception& e) {
    const auto* error = dynamic_cast<const Error*>(&e);
    return error ? error->fullMessage() : QString::fromUtf8(e.what());
}

} // namespace vtx
