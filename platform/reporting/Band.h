#pragma once

#include "platform/reporting/ElementList.h"

namespace korva::reporting {

// A horizontal strip of a report (title, page header, detail line, summary, page
// footer, group header or footer) with its elements. Its height is in millimetres;
// a band that grows with content becomes as tall as what it printed.
class Band {
public:
    explicit Band(double height = 0) : height_(height) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    bool growsWithContent() const { return grows_; }
    void setGrowsWithContent(bool on) { grows_ = on; }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    template <class T, class... Args>
    T& add(Args&&... args) {
        return elements_.add<T>(std::forward<Args>(args)...);
    }
    const ElementList& elements() const { return elements_; }

private:
    ElementList elements_;
    double height_;
    bool grows_ = false;
    bool visible_ = true;
};

}  // namespace korva::reporting
