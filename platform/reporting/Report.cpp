/*
 * Runs a report's print run: print picks a device from the device type, and printTo drives one
 * PageGenerator that hands each finished page to the device while status and progress go out as
 * signals. A device is asked to start the job, then fed pages, then ended or aborted. Only a
 * device that keeps pages leaves them in pages_.
 */
#include "platform/reporting/Report.h"

#include "platform/app/Exception.h"
#include "platform/reporting/Device.h"
#include "platform/reporting/PageGenerator.h"
#include "platform/reporting/PdfDevice.h"
#include "platform/reporting/PrinterDevice.h"

namespace korva::reporting {
namespace {

// Keeps the pages and shows them nowhere (screen output with no viewer attached).
class KeepPages : public Device {
public:
    void endJob(const Report&, const std::shared_ptr<const PageList>&) override {}
};

}  // namespace

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() = default;

Group& Report::addGroup(const QString& field) {
    groups_.push_back(std::make_unique<Group>(field));
    return *groups_.back();
}

// Searches the fixed bands in this order, then each group's header and footer in the order the
// groups were added; the first match wins.
Element* Report::findElement(const QString& name) const {
    for (const Band* band : {&title_, &header_, &detail_, &summary_, &footer_})
        if (Element* e = band->elements().find(name)) return e;
    for (const auto& group : groups_) {
        if (Element* e = group->header().elements().find(name)) return e;
        if (Element* e = group->footer().elements().find(name)) return e;
    }
    return nullptr;
}

void Report::throwMissingElement(const QString& name) {
    throw app::Exception(QStringLiteral("The report has no element '%1' of that kind").arg(name));
}

void Report::setStatus(const QString& text) {
    // Emits only on an actual change of text.
    if (text == status_) return;
    status_ = text;
    emit statusChanged(status_);
}

void Report::print() {
    switch (deviceType_) {
    case DeviceType::Screen:
        printToDevices();
        return;
    case DeviceType::Printer: {
        PrinterDevice printer(showPrintDialog_);
        printTo(printer);
        return;
    }
    case DeviceType::Pdf: {
        PdfDevice pdf(textFileName_);
        printTo(pdf);
        return;
    }
    }
}

void Report::printToDevices() {
    if (screen_) {
        printTo(*screen_);
        return;
    }
    KeepPages keep;
    printTo(keep);
}

void Report::printTo(Device& device) {
    if (!device.startJob(*this)) return;
    const bool keep = device.keepsPages();
    // The progress callback captures this pointer before the generator exists; until it is set,
    // progress reports 0 records.
    PageGenerator* running = nullptr;
    PageGenerator generator(
        *this, keep,
        [this, &running](int page) {
            setStatus(QStringLiteral("Gerando página %1...").arg(page));
            emit progress(running ? running->records() : 0, page);
        },
        [&device](const Page& page) { device.addPage(page); });
    running = &generator;
    try {
        if (beforePrint_) beforePrint_();
        generator.run();
    } catch (...) {
        setStatus(QString());
        device.abortJob(*this, std::make_shared<const PageList>(generator.takePages()));
        throw;
    }
    std::shared_ptr<const PageList> pages;
    // Only a device that keeps pages replaces pages_; any other device is ended with a null page
    // list.
    if (keep) pages = pages_ = std::make_shared<const PageList>(generator.takePages());
    setStatus(QString());
    device.endJob(*this, pages);
}

}  // namespace korva::reporting
