#pragma once

#include "platform/reporting/Device.h"

#include <QString>
#include <vector>

namespace korva::reporting {

// Keeps what a print run drew, for tests: every text, line, box, picture and check
// mark with its page and position in millimetres.
class RecordingDevice : public Device {
public:
    struct Item {
        int page;  // 1-based
        DrawCommand command;
    };

    void endJob(const Report& report, const std::shared_ptr<const PageList>& pages) override;
    void abortJob(const Report& report, const std::shared_ptr<const PageList>& partial) override;

    int jobs() const { return jobs_; }
    int pageCount() const { return pages_ ? int(pages_->size()) : 0; }
    const PageList& pages() const;
    std::vector<Item> items() const;
    // Texts in drawing order, optionally of one page, or printed by one element.
    std::vector<Item> texts(int page = 0) const;
    std::vector<Item> byElement(const QString& element) const;
    // The first text equal to `text`; throws when there is none.
    Item text(const QString& text, int page = 0) const;

    // Left and right edge of the printed text itself (not of its box).
    static double textLeft(const TextCommand& text);
    static double textRight(const TextCommand& text);
    // One line per item: "p1 text 12.00,20.40 30.00x3.50 right 'Caixa' [ppLabel1]".
    QString dump() const;

private:
    std::shared_ptr<const PageList> pages_;
    int jobs_ = 0;
};

}  // namespace korva::reporting
