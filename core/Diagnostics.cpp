#include "Diagnostics.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> enabled{true};
}

// Through C stdio, which the standard streams are synchronised with, so the lines keep their
// order among anything else written to the same stream.
void diagnosticLine(DiagnosticStream stream, const std::string& line, DiagnosticFlush flush) {
    if (!enabled.load(std::memory_order_relaxed)) return;
    std::FILE* file = stream == DiagnosticStream::err ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    if (flush == DiagnosticFlush::yes) std::fflush(file);
}

void setDiagnosticsEnabled(bool on) {
    enabled.store(on, std::memory_order_relaxed);
}

bool diagnosticsEnabled() {
    return enabled.load(std::memory_order_relaxed);
}
