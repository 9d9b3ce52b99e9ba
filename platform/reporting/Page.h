#pragma once

#include "platform/reporting/DrawCommand.h"

#include <QSizeF>
#include <vector>

namespace korva::reporting {

// One generated page: its size and what is drawn on it, in millimetres.
class Page {
public:
    Page(int number, QSizeF sizeMm) : number_(number), size_(sizeMm) {}

    int number() const { return number_; }  // 1-based
    QSizeF size() const { return size_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    void add(DrawCommand command) { commands_.push_back(std::move(command)); }

private:
    int number_;
    QSizeF size_;
    std::vector<DrawCommand> commands_;
};

using PageList = std::vector<Page>;

}  // namespace korva::reporting
