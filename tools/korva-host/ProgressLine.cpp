#include "tools/korva-host/ProgressLine.h"

#include <QByteArray>

#include <unistd.h>

namespace korva::host {
namespace {

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr char kErase[] = "\r\033[K";

// Whether a line is on the terminal now; read by the signal handler.
volatile std::sig_atomic_t g_shown = 0;

void eraseAndStop(int signal) {
    if (g_shown) {
        const ssize_t ignored = ::write(STDERR_FILENO, kErase, sizeof kErase - 1);
        (void)ignored;
    }
    // Ends as the signal would have ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

ProgressLine::ProgressLine() : start_(std::chrono::steady_clock::now()) {
    active_ = ::isatty(STDERR_FILENO) == 1;
    if (!active_) return;
    struct sigaction action {};
    action.sa_handler = eraseAndStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

ProgressLine::~ProgressLine() {
    if (!active_) return;
    erase();
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

void ProgressLine::update(qint64 rows, int pages) {
    if (!active_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuiet || (g_shown && now - drawn_ < kRedraw)) return;
    drawn_ = now;
    QByteArray line = kErase + QByteArray("korva-host: ") + QByteArray::number(rows) + " rows read";
    if (pages > 0) line += ", page " + QByteArray::number(pages);
    g_shown = 1;
    const ssize_t ignored = ::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    (void)ignored;
}

void ProgressLine::hear(void* self, std::int64_t rows, std::int32_t pages) { static_cast<ProgressLine*>(self)->update(rows, pages); }

void ProgressLine::erase() {
    if (!g_shown) return;
    const ssize_t ignored = ::write(STDERR_FILENO, kErase, sizeof kErase - 1);
    (void)ignored;
    g_shown = 0;
}

}  // namespace korva::host
