#pragma once

#include "platform/reporting/Device.h"

#include <functional>
#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace korva::reporting {

// Prints the pages on a printer as they are laid out, after the print dialog
// (printer choice and page range) when it is asked for; cancelling the dialog ends
// the run before anything is laid out. A run that fails midway aborts the print job.
class PrinterDevice : public Device {
public:
    explicit PrinterDevice(bool showPrintDialog = true);
    ~PrinterDevice() override;

    bool startJob(const Report& report) override;
    void addPage(const Page& page) override;
    bool keepsPages() const override { return false; }
    void endJob(const Report& report, const std::shared_ptr<const PageList>& pages) override;
    void abortJob(const Report& report, const std::shared_ptr<const PageList>& partial) override;

    // Sets the printer up before a run: by default the print dialog when it is asked
    // for. Returns false when the user cancelled. Tests replace it (an empty function
    // restores the default).
    using Setup = std::function<bool(QPrinter& printer, bool showPrintDialog)>;
    static void setSetup(Setup setup);
    // The printer chosen in the printer set-up, for every later print job (empty: the system's default).
    static void setPrinterName(const QString& name);
    static QString printerName();

    // The file a completed run printed into (the dialog's "print to file"); empty otherwise.
    QString writtenFile() const;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool showPrintDialog_;
    int from_ = 1, to_ = 0;  // page range; to_ 0: to the end
    QString outputFile_;
    bool written_ = false;
};

}  // namespace korva::reporting
