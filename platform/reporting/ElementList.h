#pragma once

#include "platform/reporting/Element.h"

#include <memory>
#include <utility>
#include <vector>

namespace korva::reporting {

// The elements of a band or region, in creation order (which is also drawing order).
class ElementList {
public:
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *element;
        items_.push_back(std::move(element));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>>& items() const { return items_; }
    bool isEmpty() const { return items_.empty(); }

    Element* find(const QString& name) const;
    void collectFields(QStringList& fields) const;

private:
    std::vector<std::unique_ptr<Element>> items_;
};

}  // namespace korva::reporting
