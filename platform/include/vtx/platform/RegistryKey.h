#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace vtx {

// A key of the per-user settings store, addressed the way the programs name it, e.g.
// "\Software\Qorv\KivoVTX\frmMain\TfrmMain": organisation "Qorv", application "KivoVTX",
// group "frmMain/TfrmMain".
class RegistryKey {
public:
    explicit RegistryKey(const QString& path);
    ~RegistryKey();
    RegistryKey(RegistryKey&&) noexcept;

    QString path() const { return path_; }
    bool contains(const QString& name) const;
    // nullopt when absent; a value that is present but not a whole number raises an Error naming it.
    std::optional<int> readInteger(const QString& name) const;
    // The same, and a whole number outside lowest..highest raises an Error naming it too.
    std::optional<int> readInteger(const QString& name, int lowest, int highest) const;
    std::optional<QString> readString(const QString& name) const;
    void writeInteger(const QString& name, int value);
    void writeString(const QString& name, const QString& value);
    void remove(const QString& name);
    // Writes pending changes now; raises when the store cannot be written.
    void flush();

private:
    QString path_;
    QString group_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace vtx
