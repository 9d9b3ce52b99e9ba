#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/soap/ContractDefs.h"
#include "platform/soap/PackedContract.h"

namespace korva::soap {

class ExpandedUnit;

// Packed units registered with a context but not expanded yet. Registering one
// only queues it, so loading the library costs no more than a pointer per unit;
// the first look-up of the registries expands every queued unit, in order, and
// hands each to the sink, which registers it. Expanded units live as long as
// this object. Queuing and expanding are safe from several threads at once; a
// unit refused by ExpandedUnit registers nothing and keeps every unit queued
// with it, so each look-up reports the same error.
class PendingUnits {
public:
    using Sink = std::function<void(const UnitDef&)>;

    explicit PendingUnits(Sink sink);
    ~PendingUnits();
    PendingUnits(const PendingUnits&) = delete;
    PendingUnits& operator=(const PendingUnits&) = delete;

    void add(const PackedUnit& unit);
    // Expands and registers whatever is queued; returns at once when nothing is.
    void expand() const {
        if (queued_.load(std::memory_order_acquire)) expandQueued();
    }
    bool isEmpty() const { return !queued_.load(std::memory_order_acquire); }
    int expandedCount() const;

private:
    void expandQueued() const;

    Sink sink_;
    mutable std::mutex mutex_;
    mutable std::atomic<bool> queued_{false};
    mutable std::vector<const PackedUnit*> queue_;
    mutable std::vector<std::unique_ptr<ExpandedUnit>> expanded_;
};

}  // namespace korva::soap
