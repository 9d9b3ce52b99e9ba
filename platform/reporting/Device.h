#pragma once

#include "platform/reporting/Page.h"

#include <memory>

namespace korva::reporting {

class Report;

// Where the pages of a print run go (screen, printer, PDF file, a test's recorder).
class Device {
public:
    virtual ~Device() = default;
    // Before anything is laid out; false ends the run (the user cancelled a dialog).
    virtual bool startJob(const Report& report) { return true; }
    // Each page as soon as it is complete, in order.
    virtual void addPage(const Page& page) {}
    // Whether the run keeps every page for endJob (a viewer does); a device that draws
    // each page as it comes lets the run forget it, so long reports need little memory.
    virtual bool keepsPages() const { return true; }
    // The run is complete; `pages` holds its pages when the device keeps them, else nothing.
    virtual void endJob(const Report& report, const std::shared_ptr<const PageList>& pages) = 0;
    // The run failed; `partial` holds the pages kept before the failure.
    virtual void abortJob(const Report& report, const std::shared_ptr<const PageList>& partial) {}
};

}  // namespace korva::reporting
