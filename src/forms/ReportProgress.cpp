#include "src/forms/ReportProgress.h"

#include "platform/app/SilentAbort.h"
#include "platform/reporting/Report.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace fin080 {
namespace {

// The window's events are let through this often while the dialog shows: the
// click on "Cancelar" is seen at once, and the run pays next to nothing for it.
constexpr int kEventsEveryMs = 50;

ReportProgress::ShownHook& shownHook() {
    static ReportProgress::ShownHook hook;
    return hook;
}

}  // namespace

void ReportProgress::setShownHook(ShownHook hook) { shownHook() = std::move(hook); }

ReportProgress::ReportProgress(korva::reporting::Report& report, QWidget* owner) : owner_(owner) {
    running_.start();
    connect(&report, &korva::reporting::Report::progress, this, [this](qint64, int pages) { pageStarted(pages); });
}

ReportProgress::~ReportProgress() { closeDialog(); }

void ReportProgress::closeDialog() {
    if (!dialog_) return;
    delete dialog_.data();
    // The window the dialog stood over takes the keys again (as a window manager would have it).
    if (owner_ && owner_->isVisible()) owner_->window()->activateWindow();
}

void ReportProgress::pageStarted(int pages) {
    // A new run (after the print dialog, say): the time counts from here.
    if (pages <= 1) {
        running_.restart();
        closeDialog();
        return;
    }
    if (!dialog_) {
        if (running_.elapsed() < kDelayMs || !owner_ || !owner_->isVisible()) return;
        showDialog();
        setPagesDone(pages - 1);
        events_.start();
        QApplication::processEvents();
        if (const ShownHook& hook = shownHook()) hook(*dialog_);
    } else if (events_.elapsed() >= kEventsEveryMs) {
        setPagesDone(pages - 1);
        events_.restart();
        QApplication::processEvents();
    }
    // From the engine's own progress: its abort path drops what the device began.
    if (cancelled_) throw korva::app::SilentAbort();
}

void ReportProgress::showDialog() {
    auto* dialog = new QDialog(owner_->window(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog_ = dialog;
    dialog->setObjectName(QStringLiteral("F_Progresso"));
    dialog->setWindowTitle(QStringLiteral("Aguarde"));
    // The rest of the application waits for the run: only the dialog takes input.
    dialog->setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    auto* message = new QLabel(QStringLiteral("Gerando o relatório..."), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    pagesDone_ = new QLabel(dialog);
    pagesDone_->setObjectName(QStringLiteral("L_Paginas"));
    layout->addWidget(pagesDone_);
    auto* busy = new QProgressBar(dialog);
    busy->setRange(0, 0);  // how many pages are to come is not known
    busy->setTextVisible(false);
    busy->setMinimumWidth(300);
    layout->addWidget(busy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog);
    cancel->setObjectName(QStringLiteral("B_Cancelar"));
    cancel->setDefault(true);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // The button, Esc and the close box all cancel.
    connect(dialog, &QDialog::rejected, this, [this] { cancelled_ = true; });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->adjustSize();
    dialog->setFixedSize(dialog->size());
    dialog->show();
    cancel->setFocus();
}

void ReportProgress::setPagesDone(int pages) {
    pagesDone_->setText(pages == 1 ? QStringLiteral("1 página pronta") : QStringLiteral("%1 páginas prontas").arg(pages));
}

}  // namespace fin080
