/*
 * Defers packed units: add() queues a pointer, and expandQueued() expands the whole queue in one
 * batch under the mutex, hands each table to the sink and keeps it in expanded_. The atomic flag
 * lets expand() skip the lock when nothing is queued.
 */
#include "platform/soap/PendingUnits.h"

#include "platform/soap/ExpandedUnit.h"

namespace korva::soap {

PendingUnits::PendingUnits(Sink sink) : sink_(std::move(sink)) {}

PendingUnits::~PendingUnits() = default;

void PendingUnits::add(const PackedUnit& unit) {
    std::lock_guard lock(mutex_);
    queue_.push_back(&unit);
    queued_.store(true, std::memory_order_release);
}

void PendingUnits::expandQueued() const {
    std::lock_guard lock(mutex_);
    // Expand all before registering any, so a refused unit leaves nothing half registered.
    std::vector<std::unique_ptr<ExpandedUnit>> ready;
    ready.reserve(queue_.size());
    for (const PackedUnit* unit : queue_) ready.push_back(std::make_unique<ExpandedUnit>(*unit));
    queue_.clear();
    expanded_.reserve(expanded_.size() + ready.size());  // registered tables are never dropped
    for (auto& unit : ready) {
        // The mutex is still held while the sink runs, so a sink that called expand() on this
        // object again would block on the non-recursive std::mutex.
        sink_(unit->unit());
        expanded_.push_back(std::move(unit));
    }
    queued_.store(false, std::memory_order_release);
}

int PendingUnits::expandedCount() const {
    std::lock_guard lock(mutex_);
    return int(expanded_.size());
}

}  // namespace korva::soap
