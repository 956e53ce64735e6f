#pragma once

#include "vtx/fieldclient/SynchSteps.h"

#include <QElapsedTimer>
#include <QListWidget>

namespace vtx::fieldclient {

// The synchronisation log `ListView2`: one line per step with an image (2 running, 0 done, 1 failed) and the
// run's headings without one. Every line is one text line no wider than the list; a longer caption is cut
// with an ellipsis and shown whole as the line's tool tip. The run copies on the main thread, so the list
// lets pending events through while a step reports its count, often enough for the window to answer and the
// count to run, but a row's report costs next to nothing in between.
class SynchLogList final : public QListWidget, public SynchLog {
    Q_OBJECT
public:
    enum Obrazek { Hotovo = 0, Chyba = 1, Bezi = 2, Zadny = -1 };

    explicit SynchLogList(QWidget* parent = nullptr);
    ~SynchLogList() override;

    void LogSynchKrok(const QString& name) override;
    void LogSynchOK(const QString& name, int count) override;
    void LogSynchChyba(const QString& name, const QString& message) override;
    void LogSynchRadek(const QString& text) override;
    void LogSynchChybaRadku(const QString& name, const QString& message) override;

    // A plain line of the summary; not a current line of a run.
    void pridatRadek(const QString& text);
    // The image index of a line.
    int obrazek(int row) const;
    // Shows the current line's latest count now.
    void flush();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void nastavit(const QString& caption, Obrazek obrazek);
    void popsat(QListWidgetItem* line, const QString& caption, Obrazek obrazek);
    void omezitSirku(QListWidgetItem* line);
    void pustitUdalosti();

    QListWidgetItem* aktualni_ = nullptr;
    QString cekajici_; // the count not yet shown
    bool cekaNaZobrazeni_ = false;
    QElapsedTimer odUdalosti_;
};

} // namespace vtx::fieldclient
