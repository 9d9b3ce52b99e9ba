#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QLabel;
class QWidget;

namespace korva::reporting {
class Report;
}

namespace fin080 {

// While it exists, a print run of the report (into the preview, on a printer, into
// a file) that lasts longer than about half a second shows a dialog over the window
// with the pages done and "Cancelar". The report engine runs on this thread: as the
// pages go by the dialog lets the window system's events through, a few times a
// second, and a cancel ends the run from there with a silent abort, so the device
// drops what it began (no file is left behind) and nobody is told of an error.
// A window nobody sees (a headless run) shows nothing and is never interrupted.
class ReportProgress : public QObject {
    Q_OBJECT
public:
    ReportProgress(korva::reporting::Report& report, QWidget* owner);
    ~ReportProgress() override;
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // The user cancelled the run.
    bool cancelled() const { return cancelled_; }

    // How long a run goes before the dialog shows.
    static constexpr int kDelayMs = 500;
    // Tests act on the dialog once it is shown.
    using ShownHook = std::function<void(QDialog&)>;
    static void setShownHook(ShownHook hook);

private:
    void pageStarted(int pages);
    void showDialog();
    void closeDialog();
    void setPagesDone(int pages);

    QPointer<QWidget> owner_;
    QPointer<QDialog> dialog_;
    QLabel* pagesDone_ = nullptr;
    QElapsedTimer running_;  // since the run began
    QElapsedTimer events_;   // since the window's events were last let through
    bool cancelled_ = false;
};

}  // namespace fin080
