/*
 * Keeps keyed entries that own their mapping objects, appended in order and found by linear scan.
 * Freeing first calls a hook shared by every list in the process.
 */
#include "src/services/MappingList.h"

namespace korva::services {
namespace {

std::function<void(const TDeDadosParaJSON&)>& freeHook() {
    static std::function<void(const TDeDadosParaJSON&)> hook;
    return hook;
}

}  // namespace

MappingList::~MappingList() { freeObjects(); }

void MappingList::add(const QString& key, std::unique_ptr<TDeDadosParaJSON> mapping) {
    entries_.push_back({key, std::move(mapping)});
}

int MappingList::indexOf(const QString& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return int(i);
    return -1;
}

int MappingList::freeObjects() {
    int freed = 0;
    for (auto& e : entries_) {
        // Entries already freed are skipped, so the destructor after an explicit freeObjects()
        // frees and counts nothing again.
        if (!e.mapping) continue;
        try {
            if (freeHook()) freeHook()(*e.mapping);
        } catch (...) {
            // A failing entry must not keep the others alive.
        }
        // Reached even when the hook threw, so the object is still freed and counted.
        e.mapping.reset();
        ++freed;
    }
    return freed;
}

void MappingList::setFreeHook(std::function<void(const TDeDadosParaJSON&)> hook) { freeHook() = std::move(hook); }

}  // namespace korva::services
