#pragma once

#include <string>

// The game's console lines (load times, shader compiler messages, "chelou" ...) all pass
// through diagnosticLine, so a tool or a test can switch them off in one place.

// Standard output or standard error.
enum class DiagnosticStream { out, err };

// Whether the stream is flushed after the line (what std::endl did where the line came from).
enum class DiagnosticFlush { no, yes };

// Writes `line` and a newline to `stream`, unless diagnostics are switched off.
void diagnosticLine(DiagnosticStream stream, const std::string& line,
                    DiagnosticFlush flush = DiagnosticFlush::no);

// Switches every diagnostic line on (the default) or off, for the whole process.
void setDiagnosticsEnabled(bool enabled);
bool diagnosticsEnabled();
