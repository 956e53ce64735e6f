#pragma once

#include "vtx/platform/CodePage.h"

#include <QString>
#include <QStringList>

namespace vtx::gridkit {

// The lines "name=value" of a layout file, as terminals hold them: line order kept, names compared without
// regard to case, the first of two equal names counting. Read as UTF-8 or cp1250 and written back in the
// file's encoding (a new file in cp1250), UTF-8 only when a value needs it, with CR LF line ends: a file
// loaded and saved unchanged keeps its bytes.
class LayoutList {
public:
    enum class LoadResult { Missing, Loaded, Unreadable };

    // An unreadable file leaves the list empty.
    LoadResult load(const QString& path);
    // Through a temporary file renamed into place, so that a failed write keeps the old file; raises Io.
    void save(const QString& path) const;
    void clear();

    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    // Empty when the name is missing.
    QString value(const QString& name) const;
    // Replaces the first line of that name, or appends one; an empty value deletes the line.
    void setValue(const QString& name, const QString& value);
    void remove(const QString& name);

private:
    int indexOf(const QString& name) const;

    QStringList lines_;
    TextEncoding encoding_ = TextEncoding::Cp1250;
};

} // namespace vtx::gridkit
