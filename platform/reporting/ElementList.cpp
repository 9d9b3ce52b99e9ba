#include "platform/reporting/ElementList.h"

namespace korva::reporting {

Element* ElementList::find(const QString& name) const {
    for (const auto& element : items_)
        if (Element* found = element->find(name)) return found;
    return nullptr;
}

void ElementList::collectFields(QStringList& fields) const {
    for (const auto& element : items_) element->collectFields(fields);
}

}  // namespace korva::reporting
