// What stderr shows while gyrelle works: a log's lines, a terminal's bar,
// and the plug-in's reports sorted into phases.
#include "host/progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/callbacks.h"

namespace gyhost {
namespace {

// Progress written into a memory stream for the length of one test.
class Captured {
 public:
  explicit Captured(ProgressStyle style) : stream_(open_memstream(&text_, &size_)) { ConfigureProgress(style, stream_); }
  ~Captured() {
    ConfigureProgress(ProgressStyle::Quiet, nullptr);
    std::fclose(stream_);
    std::free(text_);
  }
  std::string Text() {
    std::fflush(stream_);
    return std::string(text_, size_);
  }

 private:
  char* text_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

TEST(Progress, ALogLineGrowsByTensAndEndsAtOneHundred) {
  Captured c(ProgressStyle::Log);
  BeginProgressPhase("rendering");
  for (int done : {5, 19, 20, 7, 64}) ReportProgress(done, 100);  // 7 is a step back: not shown
  EndProgressPhase(true);
  BeginProgressPhase("writing");
  ReportProgress(30, 100);
  EndProgressPhase(false);  // stopped: the line ends where it stands
  EXPECT_EQ(c.Text(),
            "gyrelle: rendering: 0...10...20...30...40...50...60...70...80...90...100 - done.\n"
            "gyrelle: writing: 0...10...20...30\n");
}

TEST(Progress, ATerminalBarOnlyMovesForwardAndIsClearedWhenDone) {
  Captured c(ProgressStyle::Terminal);
  BeginProgressPhase("levels");
  ReportProgress(50, 100);
  ReportProgress(10, 100);
  EndProgressPhase(true);
  const std::string text = c.Text();
  EXPECT_NE(text.find("gyrelle levels ["), std::string::npos) << text;
  EXPECT_NE(text.find(" 50%"), std::string::npos);
  EXPECT_EQ(text.find(" 10%"), std::string::npos) << "the bar went back";
  EXPECT_LT(text.find(" 50%"), text.find("100%"));
  EXPECT_EQ(text.back(), '\r') << "the finished bar is cleared";
  EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(Progress, QuietShowsNothing) {
  Captured c(ProgressStyle::Quiet);
  BeginProgressPhase("reading");
  ReportProgress(50, 100);
  EndProgressPhase(true);
  EXPECT_EQ(c.Text(), "");
  EXPECT_FALSE(ProgressLineOpen());
}

// The plug-in's figures: the level build's 1 % before the rows start at 0
// is no new phase; an export's figures (out of kExportProgressTotal) are the
// export's, each restart a new export; the render follows.
TEST(Progress, ThePlugInsReportsFallIntoPhases) {
  CallbackConfig config;
  config.exports = 2;
  ResetCallbacks(config);
  Captured c(ProgressStyle::Log);
  NoteInputDelivered(50, 100);
  HostProgressProc(0, kExportProgressTotal);
  HostProgressProc(kExportProgressTotal, kExportProgressTotal);
  HostProgressProc(0, kExportProgressTotal);
  HostProgressProc(kExportProgressTotal / 2, kExportProgressTotal);
  HostProgressProc(1, 100);
  HostProgressProc(0, 100);
  HostProgressProc(100, 100);
  FinishProgressLine(true);
  EXPECT_EQ(c.Text(),
            "gyrelle: levels: 0...10...20...30...40...50...60...70...80...90...100 - done.\n"
            "gyrelle: exporting 1 of 2: 0...10...20...30...40...50...60...70...80...90...100 - done.\n"
            "gyrelle: exporting 2 of 2: 0...10...20...30...40...50...60...70...80...90...100 - done.\n"
            "gyrelle: rendering: 0...10...20...30...40...50...60...70...80...90...100 - done.\n");
  ResetCallbacks(CallbackConfig{});
}

}  // namespace
}  // namespace gyhost
