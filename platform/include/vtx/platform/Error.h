#pragma once

#include <QString>
#include <exception>
#include <source_location>
#include <stdexcept>

namespace vtx {

// What went wrong, so that a caller can react without parsing message texts.
enum class ErrorCode {
    General,
    LinkLost, // the link to a database dropped; the field client reconnects
    ConnectionFailed,
    Catalogue, // a table catalogue line that does not parse or names an unknown table
    Filter,    // a filter expression that does not parse
    Sql,       // the engine refused a statement
    Busy,      // another connection holds a lock that this statement needs
    Structure, // a table structure operation failed
    NotFound,
    InvalidState, // e.g. post without edit, commit without begin
    Io,
    Configuration, // settings that only a person can mend, e.g. a connection without a database alias
};

// The one error type of the project: a code, a message for people, where it was raised and an optional cause.
class Error : public std::runtime_error {
public:
    Error(ErrorCode code, const QString& message, std::exception_ptr cause = nullptr,
          std::source_location where = std::source_location::current());

    ErrorCode code() const { return code_; }
    QString message() const { return message_; }
    const std::source_location& where() const { return where_; }
    std::exception_ptr cause() const { return cause_; }
    // The message followed by the messages of its causes, one per line.
    QString fullMessage() const;

private:
    ErrorCode code_;
    QString message_;
    std::exception_ptr cause_;
    std::source_location where_;
};

// What any exception says: the full message of ours, what() of any other.
QString errorText(const std::exception& e);

} // namespace vtx
