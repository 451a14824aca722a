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

// A phase cancelled says so where its line stands, in a log and on a
// terminal, also once a message broke its line.
TEST(Progress, ACancelledPhaseEndsSayingSo) {
  {
    Captured c(ProgressStyle::Log);
    BeginProgressPhase("exporting");
    ReportProgress(34, 100);
    EndProgressPhaseCancelled();
    BeginProgressPhase("exporting");
    ReportProgress(12, 100);
    WriteMessageLine("gyrelle: a note");
    EndProgressPhaseCancelled();
    EXPECT_EQ(c.Text(),
              "gyrelle: exporting: 0...10...20...30 - cancelled.\n"
              "gyrelle: exporting: 0...10\ngyrelle: a note\ngyrelle: exporting: 10 - cancelled.\n");
    EXPECT_FALSE(ProgressLineOpen());
  }
  Captured c(ProgressStyle::Terminal);
  BeginProgressPhase("exporting");
  ReportProgress(34, 100);
  EndProgressPhaseCancelled();
  const std::string text = c.Text();
  EXPECT_NE(text.find(" 34% - cancelled.\n"), std::string::npos) << text;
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

// A message written while a phase's line is open never starts inside it:
// the line is ended (a log's where it stands, a terminal's bar cleared),
// and the phase goes on below the message, a log's from its last figure.
TEST(Progress, AMessageEndsTheOpenLineAndThePhaseGoesOnBelowIt) {
  struct Case {
    ProgressStyle style;
    const char* expected;
  };
  const Case cases[] = {
      {ProgressStyle::Log,
       "gyrelle: levels: 0...10...20...30...40...50...60...70...80\n"
       "opened the window\n"
       "a second note\n"
       "gyrelle: levels: 80...90...100 - done.\n"
       "gyrelle: writing: 0...10...20\n"
       "gyrelle: cancelled\n"},
      {ProgressStyle::Quiet, "opened the window\na second note\ngyrelle: cancelled\n"},
  };
  for (const Case& c : cases) {
    Captured out(c.style);
    BeginProgressPhase("levels");
    ReportProgress(80, 100);
    WriteMessageLine("opened the window");
    EXPECT_FALSE(ProgressLineOpen());
    WriteMessageLine("a second note");  // the line is ended once
    ReportProgress(85, 100);  // the line starts again below them, from 80
    EndProgressPhase(true);
    BeginProgressPhase("writing");
    ReportProgress(20, 100);
    WriteMessageLine("gyrelle: cancelled");
    EndProgressPhase(false);  // ended already
    EXPECT_EQ(out.Text(), c.expected);
  }
  // On a terminal the bar is cleared for the message and drawn again after.
  Captured out(ProgressStyle::Terminal);
  BeginProgressPhase("levels");
  ReportProgress(80, 100);
  WriteMessageLine("opened the window");
  ReportProgress(90, 100);
  EndProgressPhase(true);
  const std::string text = out.Text();
  const size_t message = text.find("opened the window\n");
  ASSERT_NE(message, std::string::npos) << text;
  EXPECT_EQ(text[message - 1], '\r') << "the message starts on a cleared line: " << text;
  EXPECT_NE(text.find(" 90%", message), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\r');
}

}  // namespace
}  // namespace gyhost
