#pragma once

#include <QPointer>
#include <QTabWidget>

namespace vtx::fieldclient {

// `PageControl1`: one hidden tab sheet per work screen; the menu shows one sheet at a time.
class MainPages : public QTabWidget {
    Q_OBJECT
public:
    explicit MainPages(QWidget* parent = nullptr);

    // The sheet of that objectName ("TabNoveHlas"), in any letter case, as the screens' names are remembered
    // ("TabVydejka" for the sheet tabVydejka); nullptr when there is none.
    QWidget* sheet(const QString& name) const;
    void showSheet(const QString& name);
    // Puts a screen's own page in place of its empty sheet (same name, same caption).
    void replaceSheet(const QString& name, QWidget* page);
    void hideSheet(const QString& name);
    void hideAll();
    bool isSheetVisible(const QString& name) const;

signals:
    // A screen's page took its sheet's place.
    void sheetReplaced(const QString& name);
    // The page in front changed: the one that went and the one now shown (a page of a visible sheet that is
    // current); also while the form itself is not on the screen.
    void sheetHidden(QWidget* page);
    void sheetShown(QWidget* page);

private:
    void followFront();
    QPointer<QWidget> front_;
};

} // namespace vtx::fieldclient
