#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "src/services/TDeDadosParaJSON.h"

namespace korva::services {

// A string list whose entries carry an owned mapping object. Entries keep the
// order in which they were added; keys need not be unique.
class MappingList {
public:
    MappingList() = default;
    ~MappingList();
    MappingList(const MappingList&) = delete;
    MappingList& operator=(const MappingList&) = delete;

    void add(const QString& key, std::unique_ptr<TDeDadosParaJSON> mapping);
    int count() const { return int(entries_.size()); }
    const QString& key(int i) const { return entries_.at(std::size_t(i)).key; }
    const TDeDadosParaJSON* object(int i) const { return entries_.at(std::size_t(i)).mapping.get(); }
    int indexOf(const QString& key) const;  // first entry with that key; -1 when none

    // Frees every mapping object in entry order. A failure while freeing one is
    // swallowed and the next one is freed all the same; returns the number freed.
    int freeObjects();

    // Seam for tests: called for each object just before it is freed; may throw.
    static void setFreeHook(std::function<void(const TDeDadosParaJSON&)> hook);

private:
    struct Entry {
        QString key;
        std::unique_ptr<TDeDadosParaJSON> mapping;
    };
    std::vector<Entry> entries_;
};

}  // namespace korva::services
