#include "host/progress.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/shown_text.h"

namespace gyhost {

namespace {

constexpr int kBarWidth = 40;
constexpr int kLogStep = 10;  // a log hears of every 10 %
constexpr size_t kLabelBytes = 48;

ProgressStyle g_style = ProgressStyle::Log;
std::FILE* g_stream = nullptr;  // null: stderr
bool g_open = false;
char g_label[kLabelBytes] = "";
int g_percent = -1;  // shown for the open phase
int g_frameBytes = 0;  // the terminal frame on screen, to be cleared
bool g_broken = false;  // the open phase's line was ended for a message
std::vector<std::string> g_afterPhase;  // lines waiting for the phase's end

std::FILE* Stream() { return g_stream ? g_stream : stderr; }

void DrawBar(int percent) {
  char bar[kBarWidth + 1];
  const int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = 0;
  const int n = std::fprintf(Stream(), "\rgyrelle %s [%s] %3d%%", g_label, bar, percent);
  if (n > 1) g_frameBytes = n - 1;
  std::fflush(Stream());
}

// A log line grows from the last multiple of ten shown to that of `percent`.
void ExtendLog(int percent) {
  const int from = g_percent < 0 ? -kLogStep : g_percent / kLogStep * kLogStep;
  const int to = percent / kLogStep * kLogStep;
  for (int tens = from + kLogStep; tens <= to; tens += kLogStep)
    std::fprintf(Stream(), tens == 0 ? "%d" : "...%d", tens);
  std::fflush(Stream());
}

// The line of a phase broken by a message starts again below it: a log's
// with its label and the last figure shown, a terminal's bar redrawn.
void Resume() {
  g_broken = false;
  if (g_style != ProgressStyle::Log) return;
  std::fprintf(Stream(), "gyrelle: %s: ", g_label);
  if (g_percent >= 0) std::fprintf(Stream(), "%d", g_percent / kLogStep * kLogStep);
}

void Show(int percent) {
  if (percent <= g_percent) return;
  if (g_broken) Resume();
  if (g_style == ProgressStyle::Terminal) DrawBar(percent);
  if (g_style == ProgressStyle::Log) ExtendLog(percent);
  g_percent = percent;
}

}  // namespace

ProgressStyle ProgressStyleFor(bool quiet, std::FILE* stream) {
  if (quiet) return ProgressStyle::Quiet;
  return isatty(fileno(stream)) ? ProgressStyle::Terminal : ProgressStyle::Log;
}

void ConfigureProgress(ProgressStyle style, std::FILE* stream) {
  EndProgressPhase(false);
  g_style = style;
  g_stream = stream;
}

void BeginProgressPhase(const char* label) {
  EndProgressPhase(false);
  std::snprintf(g_label, sizeof g_label, "%s", label ? label : "");
  g_open = true;
  g_broken = false;
  g_percent = -1;
  g_frameBytes = 0;
  if (g_style == ProgressStyle::Log) std::fprintf(Stream(), "gyrelle: %s: ", g_label);
  Show(0);
}

void ReportProgress(int64_t done, int64_t total) {
  if (!g_open || total <= 0) return;
  const int64_t clamped = done < 0 ? 0 : (done > total ? total : done);
  Show(int(clamped * 100 / total));
}

namespace {

void WriteAfterPhase() {
  std::vector<std::string> lines;
  lines.swap(g_afterPhase);
  for (const std::string& line : lines) {
    WriteShownLines(Stream(), line);
    std::fputc('\n', Stream());
  }
  if (!lines.empty()) std::fflush(Stream());
}

void EndPhaseLine(bool finished) {
  if (g_style == ProgressStyle::Quiet) return;
  if (finished) Show(100);
  if (g_broken) {
    // Its line was ended for a message and nothing followed: nothing to end.
    g_broken = false;
    return;
  }
  if (g_style == ProgressStyle::Terminal && finished) {
    // The finished bar makes way for what follows on the same line.
    std::fprintf(Stream(), "\r%*s\r", g_frameBytes, "");
  } else if (g_style == ProgressStyle::Log) {
    std::fputs(finished ? " - done.\n" : "\n", Stream());
  } else {
    std::fputc('\n', Stream());
  }
  std::fflush(Stream());
}

}  // namespace

void EndProgressPhase(bool finished) {
  if (!g_open) return;
  g_open = false;
  EndPhaseLine(finished);
  WriteAfterPhase();
}

void EndProgressPhaseCancelled() {
  if (!g_open) return;
  g_open = false;
  if (g_style != ProgressStyle::Quiet) {
    // A line ended for a message goes on below it to say so.
    if (g_broken) {
      Resume();
      if (g_style == ProgressStyle::Terminal) DrawBar(g_percent < 0 ? 0 : g_percent);
    }
    std::fputs(" - cancelled.\n", Stream());
    std::fflush(Stream());
  }
  WriteAfterPhase();
}

bool ProgressLineOpen() { return g_open && g_style != ProgressStyle::Quiet && !g_broken; }

void BreakProgressLine() {
  if (!ProgressLineOpen()) return;
  if (g_style == ProgressStyle::Terminal) {
    if (g_frameBytes > 0) std::fprintf(Stream(), "\r%*s\r", g_frameBytes, "");
  } else {
    std::fputc('\n', Stream());
  }
  g_broken = true;
  std::fflush(Stream());
}

void WriteMessageLine(const char* text) {
  BreakProgressLine();
  // What waited for the phase's end comes before what follows it.
  WriteAfterPhase();
  WriteShownLines(Stream(), text ? text : "");
  std::fputc('\n', Stream());
  std::fflush(Stream());
}

void WriteMessageLineAfterPhase(const char* text) {
  if (!g_open) return WriteMessageLine(text);
  g_afterPhase.emplace_back(text ? text : "");
}

const char* ProgressPhaseLabel() { return g_open ? g_label : nullptr; }
int ProgressPercentShown() { return g_open ? g_percent : -1; }

}  // namespace gyhost
