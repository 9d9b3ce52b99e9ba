#include "platform/reporting/PdfDevice.h"

#include "platform/app/Exception.h"
#include "platform/app/OutputFile.h"
#include "platform/reporting/PagePainter.h"
#include "platform/reporting/Report.h"

#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korva::reporting {
namespace {
constexpr int kResolution = 1200;
constexpr qsizetype kTail = 4096;
}  // namespace

// Passes what the writer writes on to the file, keeping its size and its end: the
// document information is appended after the writer's own trailer.
class PdfDevice::Recorder : public QIODevice {
public:
    explicit Recorder(QIODevice* target) : target_(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 size() const override { return written_; }
    const QByteArray& tail() const { return tail_; }
    // A write failed: the file's own commit says why.
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 n = target_->write(data, size);
        if (n != size) failed_ = true;
        if (n > 0) {
            written_ += n;
            tail_.append(data, qsizetype(n));
            if (tail_.size() > 2 * kTail) tail_.remove(0, tail_.size() - kTail);
        }
        return n;
    }

private:
    QIODevice* target_;
    qint64 written_ = 0;
    QByteArray tail_;
    bool failed_ = false;
};

PdfDevice::PdfDevice(QString fileName) : fileName_(std::move(fileName)) {}

PdfDevice::~PdfDevice() { discard(); }

void PdfDevice::discard() {
    // Without a commit the temporary file goes and the target stays as it was.
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    writer_.reset();
    recorder_.reset();
    file_.reset();
    pages_ = 0;
}

bool PdfDevice::startJob(const Report& report) {
    discard();
    if (fileName_.isEmpty()) throw app::Exception(QStringLiteral("No file name was given for the PDF file"));
    file_ = std::make_unique<app::OutputFile>(fileName_);
    file_->open();  // throws, naming the file and the reason
    recorder_ = std::make_unique<Recorder>(file_->device());
    writer_ = std::make_unique<QPdfWriter>(recorder_.get());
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

void PdfDevice::endJob(const Report& report, const std::shared_ptr<const PageList>&) {
    if (!painter_) throw app::Exception(QStringLiteral("The PDF file was not started"));
    painter_->end();
    try {
        if (const PdfDocumentInfo info = report.pdfInfo(); !info.isEmpty() && !recorder_->failed())
            file_->write(info.update(recorder_->tail(), recorder_->size()));
        file_->commit();  // every write, the flush, sync, close and rename checked
    } catch (...) {
        discard();
        throw;
    }
    discard();
}

void PdfDevice::abortJob(const Report&, const std::shared_ptr<const PageList>&) { discard(); }

}  // namespace korva::reporting
