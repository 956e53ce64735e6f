#pragma once

#include "vtx/platform/CodePage.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vtx {

// An INI file in the Windows form that other programs of a site also edit: "[Section]" lines, "Key=Value"
// lines, ";" comments, CR LF line ends. Section and key names compare without regard to case and the first
// of two equal keys counts, as Windows reads them. Reading takes UTF-8 or cp1250 (decodeUtf8OrCp1250);
// writing keeps every line it does not change and the file's encoding, a new file being cp1250, unless a
// value needs UTF-8.
class IniFile {
public:
    // A missing file reads as empty (save() creates it); a file that exists but cannot be read raises Io.
    static IniFile load(const QString& path);

    QString path() const { return path_; }
    // The file existed when it was loaded.
    bool exists() const { return exists_; }

    bool hasSection(const QString& section) const;
    // nullopt when the section or the key is missing. Blanks around the value and one pair of quotes
    // around it are removed.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // A value that is not a whole number reads as the fallback.
    int readInteger(const QString& section, const QString& key, int fallback) const;

    // Replaces the key's line in place, or adds the key at the end of its section (the section at the end
    // of the file). Raises General when a name or the value holds a line break.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Writes the whole file at once; raises Io when it cannot.
    void save() const;

private:
    struct Entry {
        qsizetype line;
        QString value;
    };
    // Line numbers of the section's header and the line after its last non-blank line; nullopt when missing.
    std::optional<std::pair<qsizetype, qsizetype>> sectionRange(const QString& section) const;
    std::optional<Entry> find(const QString& section, const QString& key) const;

    QString path_;
    bool exists_ = false;
    TextEncoding encoding_ = TextEncoding::Cp1250;
    QStringList lines_;
};

} // namespace vtx
