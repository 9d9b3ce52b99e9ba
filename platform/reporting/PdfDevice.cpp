#include "platform/reporting/PdfDevice.h"

#include "platform/app/Exception.h"
#include "platform/app/OutputFile.h"
#include "platform/reporting/PagePainter.h"
#include "platform/reporting/Report.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korva::reporting {
namespace {
constexpr int kResolution = 1200;
}

PdfDevice::PdfDevice(QString fileName) : fileName_(std::move(fileName)) {}

PdfDevice::~PdfDevice() { discard(); }

void PdfDevice::discard() {
    // Without a commit the temporary file goes and the target stays as it was.
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
    file_.reset();
    pages_ = 0;
}

bool PdfDevice::startJob(const Report& report) {
    discard();
    if (fileName_.isEmpty()) throw app::Exception(QStringLiteral("No file name was given for the PDF file"));
    file_ = std::make_unique<app::OutputFile>(fileName_);
    file_->open();  // throws, naming the file and the reason
    writer_ = std::make_unique<QPdfWriter>(file_->device());
    writer_->setResolution(kResolution);
    writer_->setTitle(report.fileTitle());
    writer_->setCreator(QStringLiteral("Korva"));
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setPageSize(QPageSize(report.pageSize(), QPageSize::Millimeter));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(writer_.get())) {
        discard();
        throw app::Exception(QStringLiteral("Cannot write the PDF file '%1'").arg(fileName_));
    }
    return true;
}

void PdfDevice::addPage(const Page& page) {
    if (!painter_) throw app::Exception(QStringLiteral("The PDF file was not started"));
    if (pages_++ > 0) writer_->newPage();
    PagePainter::paint(*painter_, page, QPointF(0, 0), kResolution / 25.4);
}

void PdfDevice::endJob(const Report&, const std::shared_ptr<const PageList>&) {
    if (!painter_) throw app::Exception(QStringLiteral("The PDF file was not started"));
    painter_->end();
    try {
        file_->commit();  // every write, the flush, sync, close and rename checked
    } catch (...) {
        discard();
        throw;
    }
    discard();
}

void PdfDevice::abortJob(const Report&, const std::shared_ptr<const PageList>&) { discard(); }

}  // namespace korva::reporting
