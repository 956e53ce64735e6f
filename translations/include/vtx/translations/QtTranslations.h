#pragma once

#include <QObject>
#include <QTranslator>

namespace vtx::translations {

// Qt's own texts (standard buttons, file and folder dialogs) in the active language: Qt's "qtbase"
// translation from its translations folder, switched whenever the language changes. A language Qt ships no
// translation for leaves Qt's texts in English.
class QtTranslations : public QObject {
    Q_OBJECT
public:
    // Installs the translation of the active language into the application, which must exist.
    explicit QtTranslations(QObject* parent = nullptr);
    ~QtTranslations() override;

    // The language code of Qt's translation files: "cs", "en", "ro".
    static QString languageCode(int language);

private:
    void load(int language);

    QTranslator translator_;
};

} // namespace vtx::translations
