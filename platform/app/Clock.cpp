#include "platform/app/Clock.h"

#include "platform/app/OleDate.h"

#include <QDateTime>

namespace korva::app {
namespace {
std::function<double()>& source() {
    static std::function<double()> fn;
    return fn;
}
}  // namespace

double Clock::now() {
    if (auto& fn = source()) return fn();
    return OleDate::fromDateTime(QDateTime::currentDateTime());
}

void Clock::setSource(std::function<double()> fn) { source() = std::move(fn); }

}  // namespace korva::app
