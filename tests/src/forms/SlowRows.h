#pragma once

#include "platform/reporting/MemoryPipeline.h"

#include <QThread>

namespace fin080::test {

// Rows that take their time, as a slow query's do.
class SlowRows : public korva::reporting::MemoryPipeline {
public:
    using MemoryPipeline::MemoryPipeline;
    void next() override {
        if (delayMs) QThread::msleep(delayMs);
        ++read;
        MemoryPipeline::next();
    }
    int delayMs = 0;
    int read = 0;
};

}  // namespace fin080::test
