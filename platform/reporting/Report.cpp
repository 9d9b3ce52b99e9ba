#include "platform/reporting/Report.h"

#include "platform/app/Clock.h"
#include "platform/app/Exception.h"
#include "platform/reporting/Device.h"
#include "platform/reporting/PageGenerator.h"
#include "platform/reporting/PdfDevice.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/SubReport.h"

#include <algorithm>
#include <memory>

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

void Report::setPrintStep(const QString& name, std::function<void()> step) {
    auto it = std::find_if(printSteps_.begin(), printSteps_.end(), [&](const auto& s) { return s.first == name; });
    if (!step) {
        if (it != printSteps_.end()) printSteps_.erase(it);
        return;
    }
    if (it != printSteps_.end()) it->second = std::move(step);
    else printSteps_.emplace_back(name, std::move(step));
}

namespace {

void visitElements(const ElementList& list, const std::function<void(Element&)>& visit) {
    for (const auto& e : list.items()) {
        visit(*e);
        if (const ElementList* inner = e->children()) visitElements(*inner, visit);
        if (auto* sub = dynamic_cast<SubReport*>(e.get())) sub->report().forEachElement(visit);
    }
}

}  // namespace

void Report::forEachElement(const std::function<void(Element&)>& visit) const {
    for (const Band* band : {&title_, &header_})
        visitElements(band->elements(), visit);
    for (const auto& group : groups_) visitElements(group->header().elements(), visit);
    visitElements(detail_.elements(), visit);
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) visitElements((*it)->footer().elements(), visit);
    for (const Band* band : {&summary_, &footer_}) visitElements(band->elements(), visit);
}

void Report::printTo(Device& device) {
    if (!device.startJob(*this)) return;
    const bool keep = device.keepsPages();
    const double printed = printDateTime_ ? *printDateTime_ : app::Clock::now();
    PageList kept;
    qint64 records = 0;
    // Held outside the try: a failing run hands over what its generator laid out.
    std::unique_ptr<PageGenerator> running;
    auto started = [this, &records, &running](int page) {
        setStatus(QStringLiteral("Gerando página %1...").arg(page));
        emit progress(records + (running ? running->records() : 0), page);
    };
    auto finished = [&device](const Page& page) { device.addPage(page); };
    try {
        if (beforePrint_) beforePrint_();
        for (const auto& step : printSteps_) step.second();
        int lastPage = 0;
        // This report, then its appendices, one after the other in the same job.
        for (const Report* part = this; part; part = part->appendix_) {
            if (part != this && part->beforePrint_) part->beforePrint_();
            running = std::make_unique<PageGenerator>(*part, keep, started, finished, lastPage + 1, printed);
            running->run();
            lastPage = running->lastPage();
            records += running->records();
            for (Page& page : running->takePages()) kept.push_back(std::move(page));
            running.reset();
        }
    } catch (...) {
        if (running)
            for (Page& page : running->takePages()) kept.push_back(std::move(page));
        setStatus(QString());
        device.abortJob(*this, std::make_shared<const PageList>(std::move(kept)));
        throw;
    }
    std::shared_ptr<const PageList> pages;
    if (keep) pages = pages_ = std::make_shared<const PageList>(std::move(kept));
    setStatus(QString());
    device.endJob(*this, pages);
}

}  // namespace korva::reporting
