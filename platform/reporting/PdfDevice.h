#pragma once

#include "platform/reporting/Device.h"

#include <QString>
#include <memory>

class QPainter;
class QPdfWriter;

namespace korva::app {
class OutputFile;
}

namespace korva::reporting {

// Writes the pages to a PDF file without asking anything, each page as it is laid
// out. The file appears only when it is complete (app::OutputFile): a failed run,
// a full disk included, leaves an earlier file of that name untouched.
class PdfDevice : public Device {
public:
    explicit PdfDevice(QString fileName);
    ~PdfDevice() override;

    bool startJob(const Report& report) override;
    void addPage(const Page& page) override;
    bool keepsPages() const override { return false; }
    void endJob(const Report& report, const std::shared_ptr<const PageList>& pages) override;
    void abortJob(const Report& report, const std::shared_ptr<const PageList>& partial) override;

private:
    class Recorder;
    void discard();

    QString fileName_;
    std::unique_ptr<app::OutputFile> file_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
};

}  // namespace korva::reporting
