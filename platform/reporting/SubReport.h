#pragma once

#include "platform/reporting/Element.h"

#include <memory>

namespace korva::reporting {

class Report;

// A child report printed in place over its own pipeline: its title, groups, detail
// lines and summary follow one another from the element's top, across pages when
// they must. Its elements are placed from the sub-report's left edge.
class SubReport : public Element {
public:
    SubReport(QString name, double left, double top, double width, double height = 0);
    ~SubReport() override;

    Report& report() { return *report_; }
    const Report& report() const { return *report_; }

    double layout(LayoutContext& context, double originX, double top, Flow& out) const override;
    Element* find(const QString& name) override;

private:
    std::unique_ptr<Report> report_;
};

}  // namespace korva::reporting
