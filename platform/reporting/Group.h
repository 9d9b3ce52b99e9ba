#pragma once

#include "platform/reporting/Band.h"

#include <QString>

namespace korva::reporting {

// Records with the same value of a field, between a header and a footer band.
class Group {
public:
    explicit Group(QString field) : field_(std::move(field)) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    const QString& field() const { return field_; }
    Band& header() { return header_; }
    const Band& header() const { return header_; }
    Band& footer() { return footer_; }
    const Band& footer() const { return footer_; }
    // Whether a page that continues the group starts with its header again.
    bool reprintOnNewPage() const { return reprint_; }
    void setReprintOnNewPage(bool on) { reprint_ = on; }

private:
    QString field_;
    Band header_;
    Band footer_;
    bool reprint_ = false;
};

}  // namespace korva::reporting
