#include "platform/reporting/PrinterDevice.h"

#include "platform/app/Exception.h"
#include "platform/reporting/PagePainter.h"
#include "platform/reporting/Report.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace korva::reporting {
namespace {

PrinterDevice::Setup& setupHook() {
    static PrinterDevice::Setup setup;
    return setup;
}

QString& chosenPrinter() {
    static QString name;
    return name;
}

bool dialogSetup(QPrinter& printer, bool showPrintDialog) {
    if (!showPrintDialog) return true;
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 9999);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

PrinterDevice::PrinterDevice(bool showPrintDialog) : showPrintDialog_(showPrintDialog) {}

PrinterDevice::~PrinterDevice() {
    if (painter_ && painter_->isActive()) painter_->end();
}

void PrinterDevice::setSetup(Setup setup) { setupHook() = std::move(setup); }
void PrinterDevice::setPrinterName(const QString& name) { chosenPrinter() = name; }
QString PrinterDevice::printerName() { return chosenPrinter(); }

bool PrinterDevice::startJob(const Report& report) {
    painter_.reset();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!chosenPrinter().isEmpty()) printer_->setPrinterName(chosenPrinter());
    // The dialog offers a file named after the document when the user prints to a file.
    printer_->setDocName(report.fileTitle());
    printer_->setFullPage(true);  // the pages carry their own margins
    printer_->setPageSize(QPageSize(report.pageSize(), QPageSize::Millimeter));
    const Setup& setup = setupHook();
    if (!(setup ? setup(*printer_, showPrintDialog_) : dialogSetup(*printer_, showPrintDialog_))) return false;
    // A file keeps the report's name as its title; a printer's queue shows the job's name.
    outputFile_ = printer_->outputFileName();
    printer_->setDocName(outputFile_.isEmpty() ? report.documentName() : report.fileTitle());
    written_ = false;
    from_ = 1;
    to_ = 0;
    if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
        from_ = printer_->fromPage();
        to_ = printer_->toPage();
    }
    return true;
}

void PrinterDevice::addPage(const Page& page) {
    if (!printer_) throw app::Exception(QStringLiteral("The printer was not set up"));
    if (page.number() < from_ || (to_ > 0 && page.number() > to_)) return;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_.get())) {
            painter_.reset();
            throw app::Exception(QStringLiteral("The printer could not be started"));
        }
    } else {
        printer_->newPage();
    }
    PagePainter::paint(*painter_, page, QPointF(0, 0), printer_->resolution() / 25.4);
}

void PrinterDevice::endJob(const Report&, const std::shared_ptr<const PageList>&) {
    if (painter_) written_ = painter_->end();
    painter_.reset();
}

QString PrinterDevice::writtenFile() const { return written_ ? outputFile_ : QString(); }

void PrinterDevice::abortJob(const Report&, const std::shared_ptr<const PageList>&) {
    if (painter_) {
        printer_->abort();
        if (painter_->isActive()) painter_->end();
    }
    painter_.reset();
}

}  // namespace korva::reporting
