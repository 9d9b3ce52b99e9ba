#pragma once

#include "platform/reporting/Band.h"
#include "platform/reporting/Group.h"
#include "platform/reporting/Page.h"
#include "platform/reporting/PdfDocumentInfo.h"

#include <QMarginsF>
#include <QObject>
#include <QSizeF>
#include <functional>
#include <memory>
#include <vector>

namespace korva::reporting {

class Device;
class Pipeline;

enum class DeviceType { Screen, Printer, Pdf };

// A banded report defined in code: page and margins in millimetres, the bands, the
// groups, the pipeline whose records drive the detail band, and the before-print
// event that runs at the start of every print run. A print run lays the pages out
// once into draw commands and hands them to a device.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // A4 portrait with 6.35 mm margins unless set.
    QSizeF pageSize() const { return pageSize_; }
    void setPageSize(const QSizeF& sizeMm) { pageSize_ = sizeMm; }
    QMarginsF margins() const { return margins_; }
    void setMargins(const QMarginsF& marginsMm) { margins_ = marginsMm; }
    // Width between the left and right margins.
    double printableWidth() const { return pageSize_.width() - margins_.left() - margins_.right(); }
    // The print job's name.
    QString documentName() const { return documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }
    // The report's own name for the files made of it: the name offered when
    // printing to a file, and the PDF title. Empty: the document name.
    QString fileTitle() const { return fileTitle_.isEmpty() ? documentName_ : fileTitle_; }
    void setFileTitle(const QString& title) { fileTitle_ = title; }
    // What a PDF of the report says of itself. Asked for once the pages are done, so
    // that it can describe what the print run filled in; unset, the title is the
    // file title.
    void setPdfInfo(std::function<PdfDocumentInfo()> provider) { pdfInfo_ = std::move(provider); }
    PdfDocumentInfo pdfInfo() const { return pdfInfo_ ? pdfInfo_() : PdfDocumentInfo{}; }

    // The pipeline is not owned; without one the detail band prints once.
    Pipeline* pipeline() const { return pipeline_; }
    void setPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }

    Band& title() { return title_; }
    const Band& title() const { return title_; }
    Band& header() { return header_; }  // top of every page
    const Band& header() const { return header_; }
    Band& detail() { return detail_; }  // once per record
    const Band& detail() const { return detail_; }
    Band& summary() { return summary_; }  // after the last record
    const Band& summary() const { return summary_; }
    Band& footer() { return footer_; }  // bottom of every page
    const Band& footer() const { return footer_; }
    // Groups nest in the order they are added (the first is the outermost).
    Group& addGroup(const QString& field);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // The element of that name anywhere in the report, its sub-reports included.
    Element* findElement(const QString& name) const;
    // As findElement, but a missing element or one of another kind is an error.
    template <class T>
    T& element(const QString& name) const {
        T* typed = dynamic_cast<T*>(findElement(name));
        if (!typed) throwMissingElement(name);
        return *typed;
    }

    void setBeforePrint(std::function<void()> handler) { beforePrint_ = std::move(handler); }

    DeviceType deviceType() const { return deviceType_; }
    void setDeviceType(DeviceType type) { deviceType_ = type; }
    // Output file of the PDF device.
    QString textFileName() const { return textFileName_; }
    void setTextFileName(const QString& path) { textFileName_ = path; }
    // Whether the printer device first asks for the printer and the pages.
    bool showPrintDialog() const { return showPrintDialog_; }
    void setShowPrintDialog(bool on) { showPrintDialog_ = on; }

    // One print run on the device that the device type selects: "Screen" renders
    // into the attached viewer, "Printer" prints, "PDF" writes textFileName.
    void print();
    // One print run into the attached screen device (pages are kept either way).
    void printToDevices();
    // One print run on the given device.
    void printTo(Device& device);
    // The viewer that shows this report on screen (not owned).
    void setScreenDevice(Device* device) { screen_ = device; }
    Device* screenDevice() const { return screen_; }

    // The pages of the last complete print run on a device that keeps them (the
    // screen); a PDF or printer run draws its pages as they come and keeps none.
    std::shared_ptr<const PageList> pages() const { return pages_; }
    QString statusText() const { return status_; }

signals:
    void statusChanged(const QString& text);
    // A print run goes on: the records printed and the pages started so far.
    void progress(qint64 records, int pages);

private:
    [[noreturn]] static void throwMissingElement(const QString& name);
    void setStatus(const QString& text);

    QSizeF pageSize_{210, 297};
    QMarginsF margins_{6.35, 6.35, 6.35, 6.35};
    QString documentName_ = QStringLiteral("Report");
    QString fileTitle_;
    std::function<PdfDocumentInfo()> pdfInfo_;
    Pipeline* pipeline_ = nullptr;
    Band title_, header_, detail_, summary_, footer_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::function<void()> beforePrint_;
    DeviceType deviceType_ = DeviceType::Screen;
    QString textFileName_;
    bool showPrintDialog_ = true;
    Device* screen_ = nullptr;
    std::shared_ptr<const PageList> pages_;
    QString status_;
};

}  // namespace korva::reporting
