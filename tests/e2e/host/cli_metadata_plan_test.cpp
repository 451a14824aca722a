// The memory a run plans for its input's metadata, with the real plug-in: a
// picture of a few megabytes that carries tens of megabytes of XMP, EXIF,
// a colour profile or text peaks within its plan as any picture does,
// whatever it is written to, and is refused, where the metadata is what does
// not fit, in words that say so. Under an address-space limit a run that
// passes the check goes through: every limit from the refusal upward either
// refuses the run before its work or lets it write its file, a TIFF read on
// the threads the run takes and an OpenEXR coder's copies of the metadata
// too.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

constexpr size_t kMB = 1000 * 1000;

enum class Kind { Xmp, Exif, Icc, Text, CompressedText };

// A colour profile of about `bytes`: sRGB with a private tag that holds the
// rest, as an editor's own data may make one large.
std::vector<uint8_t> LargeProfile(size_t bytes) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  std::vector<uint8_t> data(bytes, 0);
  uint32_t state = 12345;  // noise, which deflate does not make smaller
  for (uint8_t& b : data) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  std::memcpy(data.data(), "zzzz\0\0\0\0", 8);  // a type of its own, no reader's business
  cmsWriteRawTag(profile, cmsTagSignature(0x7a7a7a7a), data.data(), cmsUInt32Number(data.size()));
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> out(size);
  cmsSaveProfileToMem(profile, out.data(), &size);
  cmsCloseProfile(profile);
  return out;
}

// An 8-bit RGB PNG of 1024 x 512 carrying `bytes` of metadata of `kind`
// (text as chunks of a megabyte, as a tool's comments pile up); none when
// `bytes` is 0.
void WritePngWith(const std::string& path, Kind kind, size_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, 1024, 512, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A filler that deflate does not make nothing of.
  std::string filler(bytes, 'a');
  for (size_t i = 0; i < filler.size(); ++i) filler[i] = char('a' + (i * 7 + i / 13) % 26);
  std::string xmp;
  std::vector<uint8_t> exif, icc;
  std::vector<png_text> texts;
  if (bytes > 0 && kind == Kind::Xmp) {
    xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>" +
          filler + "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
    png_text t{};
    t.compression = PNG_ITXT_COMPRESSION_NONE;
    t.key = const_cast<char*>("XML:com.adobe.xmp");
    t.text = xmp.data();
    t.itxt_length = xmp.size();
    texts.push_back(t);
  }
  if (bytes > 0 && kind == Kind::Text) {
    for (size_t at = 0; at + kMB <= filler.size(); at += kMB) {
      filler[at + kMB - 1] = '\0';
      png_text t{};
      t.compression = PNG_TEXT_COMPRESSION_NONE;
      t.key = const_cast<char*>("Comment");
      t.text = filler.data() + at;
      t.text_length = kMB - 1;
      texts.push_back(t);
    }
  }
  if (bytes > 0 && kind == Kind::CompressedText) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_zTXt;
    t.key = const_cast<char*>("Comment");
    t.text = filler.data();
    t.text_length = filler.size();
    texts.push_back(t);
  }
  if (!texts.empty()) png_set_text(png, info, texts.data(), int(texts.size()));
  if (bytes > 0 && kind == Kind::Exif) {
    // Eight text entries (description, maker, model, ...) that share it.
    const uint16_t tags[8] = {0x010d, 0x010e, 0x010f, 0x0110, 0x011d, 0x0131, 0x013b, 0x8298};
    const uint32_t each = uint32_t(bytes / 8), first = 8 + 2 + 8 * 12 + 4;
    exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
    const auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) exif.push_back(uint8_t(v >> (8 * i)));
    };
    for (uint32_t i = 0; i < 8; ++i) {
      put(tags[i], 2);
      put(2, 2);  // ASCII
      put(each, 4);
      put(first + i * each, 4);
    }
    put(0, 4);
    for (uint32_t i = 0; i < 8; ++i) {
      exif.insert(exif.end(), filler.begin() + ptrdiff_t(i * each), filler.begin() + ptrdiff_t((i + 1) * each - 1));
      exif.push_back(0);
    }
    png_set_eXIf_1(png, info, png_uint_32(exif.size()), exif.data());
  }
  if (bytes > 0 && kind == Kind::Icc) {
    icc = LargeProfile(bytes);
    png_set_iCCP(png, info, "large", PNG_COMPRESSION_TYPE_BASE, icc.data(), png_uint_32(icc.size()));
  }
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::vector<png_byte> row(1024 * 3);
  for (int y = 0; y < 512; ++y) {
    for (size_t x = 0; x < row.size(); ++x) row[x] = png_byte(x * 5 + size_t(y) * 3);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

int64_t PlanOf(const std::string& err) {
  std::smatch m;
  return std::regex_search(err, m, std::regex("memory plan: peak ([0-9]+) bytes")) ? std::stoll(m[1].str()) : -1;
}

// Writes the fixture in a child process: a run's peak resident size, as
// the system reports it, starts from the peak of the process it was started
// from, which the fixture's copies would raise.
void WriteInChild(const std::string& path, Kind kind, size_t bytes) {
  std::remove(path.c_str());
  const pid_t child = fork();
  if (child == 0) {
    WritePngWith(path, kind, bytes);
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path;
  if (kind != Kind::CompressedText) {
    ASSERT_GT(ReadFile(path).size(), bytes / 2) << path;
  }
}

// Metadata-heavy runs peak between three quarters of their plan and all of
// it, as pictures do: never above it, and never refused for copies the run
// does not make. Two threads: a PNG or JPEG result is coded as its rows come.
TEST(MetadataPlan, AMetadataHeavyRunPeaksWithinItsPlan) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers keep freed memory and add their own: peaks say nothing of the run's";
#endif
  ScratchDir dir;
  // libpng reads a chunk of 8 MB at most: the profile, stored deflated, is
  // noise a little smaller than that.
  const struct {
    const char* what;
    Kind kind;
    size_t bytes;
  } inputs[] = {{"XMP", Kind::Xmp, 10 * kMB},
                {"EXIF", Kind::Exif, 10 * kMB},
                {"a colour profile", Kind::Icc, 7 * kMB},
                {"text", Kind::Text, 10 * kMB}};
  for (const auto& in : inputs) {
    const std::string path = dir / "in.png";
    WriteInChild(path, in.kind, in.bytes);
    for (const char* ext : {"png", "tif", "exr", "jpg"}) {
      SCOPED_TRACE(std::to_string(in.bytes / kMB) + " MB of " + in.what + " to ." + ext);
      const std::string out = dir / (std::string("out.") + ext);
      const MeasuredRun r =
          RunMeasured({"-q", "--memory-report", "--threads", "2", "--set", "Foky=Fo45", path, out}, "", dir);
      ASSERT_EQ(r.status, 0) << r.err;
      const int64_t plan = PlanOf(r.err);
      ASSERT_GT(plan, 0) << r.err;
      EXPECT_LE(r.peakBytes, plan) << r.err;
      // A result that carries the metadata (a JPEG leaves out what a
      // segment cannot hold) has made the copies the plan counts.
      if (in.kind == Kind::Text || ReadFile(out).size() > in.bytes) {
        EXPECT_GE(r.peakBytes, plan * 3 / 4) << "peak " << r.peakBytes << " of a plan of " << plan;
      }
      std::remove(out.c_str());
    }
  }
}

// Where the metadata is what does not fit, the refusal says so and advises
// what can work: the picture without it, which then runs in that memory. A
// smaller picture or canvas would not help, and the picture and its levels
// alone are not what needs the memory.
TEST(MetadataPlan, WhereTheMetadataIsWhatDoesNotFitTheRefusalSaysSo) {
  ScratchDir dir;
  const std::string heavy = dir / "heavy.png", bare = dir / "bare.png", out = dir / "out.tif";
  WriteInChild(heavy, Kind::Xmp, 40 * kMB);
  WriteInChild(bare, Kind::Xmp, 0);
  const MeasuredRun planned = RunMeasured({"-q", "--memory-report", heavy, out}, "", dir);
  ASSERT_EQ(planned.status, 0) << planned.err;
  const int64_t plan = PlanOf(planned.err);
  ASSERT_GT(plan, 0) << planned.err;
  std::remove(out.c_str());
  const std::string limit = std::to_string(plan / 2);
  const MeasuredRun refused = RunMeasured({heavy, out}, limit, dir);
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_NE(refused.err.find("; to go on, render a copy of " + heavy + " without its metadata, "), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(" (its metadata, XMP, takes "), std::string::npos) << refused.err;
  for (const char* wrong : {"fewer pixels", "--canvas", "its levels alone"})
    EXPECT_EQ(refused.err.find(wrong), std::string::npos) << refused.err;
  EXPECT_FALSE(Exists(out));
  const MeasuredRun followed = RunMeasured({"-q", bare, out}, limit, dir);
  EXPECT_EQ(followed.status, 0) << followed.err;
}

// Text stored compressed is weighed as it inflates, and before it is held:
// a file of a few megabytes whose text the run has not the memory for is
// refused without ever holding it.
TEST(MetadataPlan, CompressedTextIsRefusedBeforeItIsHeld) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers keep freed memory and add their own: peaks say nothing of the run's";
#endif
  ScratchDir dir;
  const std::string heavy = dir / "heavy.png", out = dir / "out.png";
  constexpr size_t kText = 64 * kMB;
  WriteInChild(heavy, Kind::CompressedText, kText);
  ASSERT_LT(ReadFile(heavy).size(), kText / 4);
  const MeasuredRun refused = RunMeasured({heavy, out}, "48M", dir);
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_NE(refused.err.find(" (its metadata, its text, takes "), std::string::npos) << refused.err;
  EXPECT_LT(refused.peakBytes, int64_t(kText / 2)) << "the text was held before the run was weighed";
  EXPECT_FALSE(Exists(out));
  const MeasuredRun written = RunMeasured({"-q", "--memory-report", heavy, out}, "", dir);
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_LE(written.peakBytes, PlanOf(written.err)) << written.err;
  EXPECT_GE(written.peakBytes, int64_t(2 * kText)) << "the picture's text and the coder's copy";
}

// Under an address-space limit, from just below where the plan stops
// refusing the run and upward, every run either is refused before its work
// (exit 3 in the plan's words) or writes its file: none passes the check and
// then fails for memory. The limits are found on this machine: the least
// the plan does not refuse, then steps of 100 KiB above it, across the band
// where a run on fewer threads than asked, or a coder's copies of the
// metadata, once went beyond the plan.
enum Outcome { kRefused, kWritten, kFailed };

// The least limit (to 100 KiB) the plan does not refuse, found between one
// that it refuses (above what the program's libraries need to be loaded at
// all) and one it lets through; then every limit from there to 1.5 MB
// above: each run under them is refused or goes through, none fails after
// the check. `said` holds the last run's words.
template <typename Run>
void ScanFromTheLeastLimitPassed(const Run& run, const std::string& said) {
  int64_t refused = 16000, passed = 4 << 20;
  while (refused < 40000 && run(refused) == kFailed) refused += 500;
  ASSERT_EQ(run(refused), kRefused) << said;
  ASSERT_EQ(run(passed), kWritten) << said;
  while (passed - refused > 100) {
    const int64_t mid = (refused + passed) / 2;
    const Outcome o = run(mid);
    ASSERT_NE(o, kFailed) << "ulimit -v " << mid << ": " << said;
    (o == kRefused ? refused : passed) = mid;
  }
  for (int64_t space = refused; space <= passed + 1500; space += 100)
    EXPECT_NE(run(space), kFailed) << "ulimit -v " << space << ": " << said;
}

TEST(MetadataPlan, EveryRunThatPassesTheCheckUnderAnAddressSpaceLimitGoesThrough) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  ScratchDir dir;
  const std::string plain = dir / "plain.png", xmp = dir / "xmp.png";
  WriteInChild(plain, Kind::Xmp, 0);
  WriteInChild(xmp, Kind::Xmp, 10 * kMB);
  Convert(Quote(plain) + " -compress none -define tiff:rows-per-strip=8 " + Quote(dir / "strips.tif"), dir);
  Convert(Quote(plain) + " -compress lzw -define tiff:rows-per-strip=16 " + Quote(dir / "lzw.tif"), dir);
  Convert(Quote(plain) + " -compress zip -define tiff:tile-geometry=256x256 " + Quote(dir / "tiles.tif"), dir);
  Convert(Quote(plain) + " -depth 16 -compress zip -define tiff:rows-per-strip=4 " + Quote(dir / "deep.tif"), dir);
  const struct {
    const char* what;
    std::string input, output;
  } cases[] = {
      {"a TIFF in 8-bit strips", dir / "strips.tif", "out.png"},
      {"a TIFF in LZW strips", dir / "lzw.tif", "out.png"},
      {"a TIFF in deflated tiles", dir / "tiles.tif", "out.tif"},
      {"a TIFF in 16-bit deflated strips", dir / "deep.tif", "out.tif"},
      {"10 MB of XMP to OpenEXR", xmp, "out.exr"},
      {"10 MB of XMP to TIFF", xmp, "out.tif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir / c.output;
    std::string said;
    const auto run = [&](int64_t space) {
      const MeasuredRun r = RunMeasured({"-q", "--memory-report", "--threads", "8", "--set", "Foky=Fo45", c.input,
                                         out},
                                        "", dir, space);
      std::remove(out.c_str());
      said = r.err;
      if (r.status == 0) return kWritten;
      // Refused by the plan; or, in the memory's words, before it was
      // weighed (the metadata it is weighed with could not be read whole)
      // or with too little room to map the plug-in: all before any work.
      const bool weighed = said.find("memory plan: ") != std::string::npos;
      return r.status == 3 && (r.err.find(" while it runs, more than ") != std::string::npos || !weighed ||
                               r.err.find("to map the plug-in") != std::string::npos)
                 ? kRefused
                 : kFailed;
    };
    ScanFromTheLeastLimitPassed(run, said);
  }
}

// A 1024 x 512 TIFF carrying a colour profile of `bytes` (a PNG's reader
// takes a chunk of 8 MB at most), written beside `dir`'s plain picture.
std::string WriteTiffWithProfile(const ScratchDir& dir, size_t bytes) {
  const std::string plain = dir / "plain.png", profile = dir / "large.icc", path = dir / "icc.tif";
  WriteInChild(plain, Kind::Xmp, 0);
  const pid_t child = fork();
  if (child == 0) {
    const std::vector<uint8_t> icc = LargeProfile(bytes);
    std::FILE* f = std::fopen(profile.c_str(), "wb");
    const bool ok = f && std::fwrite(icc.data(), 1, icc.size(), f) == icc.size();
    if (f) std::fclose(f);
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Convert(Quote(plain) + " -profile " + Quote(profile) + " -compress zip " + Quote(path), dir);
  EXPECT_GT(ReadFile(path).size(), bytes);
  std::remove(profile.c_str());
  return path;
}

// The exports a run makes, each with the name of the file it writes that
// carries the input's profile when the export does.
struct ExportCase {
  const char* what;
  std::vector<std::string> save;  // --save and its value, with the folder as %
  const char* kept;               // the file that carries the metadata
};

std::vector<std::string> ExportArgs(const ExportCase& c, const ScratchDir& dir) {
  std::vector<std::string> args = c.save;
  for (std::string& a : args)
    if (const size_t at = a.find('%'); at != std::string::npos) a.replace(at, 1, std::string(dir / ""));
  return args;
}

const ExportCase kExports[] = {
    {"cube faces as PNG", {"--save", "cubemap=%c.png,face=256"}, "c_f.png"},
    {"cube faces as TIFF", {"--save", "cubemap=%c.tif,face=256"}, "c_f.tif"},
    {"cube faces as OpenEXR", {"--save", "cubemap=%c.exr,face=256"}, "c_f.exr"},
    {"cube faces as JPEG", {"--save", "cubemap=%c.jpg,face=256"}, "c_f.jpg"},
    {"a polyhedron map as PNG", {"--save", "polymap=%p.png,size=256"}, "p.png"},
    {"a layered document", {"--save", "psd=%d.psd"}, "d.psd"},
    {"a JPEG of the result", {"--save", "jpeg=%j.jpg"}, "j.jpg"},
};

// A 64 x 32 RGB TIFF in one uncompressed strip whose one more
// entry claims 0xFFFFFFFF bytes of values at the strip's place: far more
// than the file has.
void WriteTiffClaimingValues(const std::string& path) {
  constexpr uint32_t kWidth = 64, kHeight = 32, kStrip = kWidth * kHeight * 3;
  std::string file = "II*";
  file += '\0';
  const auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) file += char(uint8_t(v >> (8 * i)));
  };
  const uint32_t bitsAt = 8 + kStrip, tableAt = bitsAt + 6;
  put(tableAt, 4);
  for (uint32_t i = 0; i < kStrip; ++i) file += char(uint8_t(i * 7));
  put(8, 2), put(8, 2), put(8, 2);
  const struct {
    uint16_t tag, type;
    uint32_t count, value;
  } entries[] = {{256, 4, 1, kWidth},   {257, 4, 1, kHeight}, {258, 3, 3, bitsAt}, {259, 3, 1, 1},
                 {262, 3, 1, 2},        {273, 4, 1, 8},       {277, 3, 1, 3},      {278, 4, 1, kHeight},
                 {279, 4, 1, kStrip},   {284, 3, 1, 1},       {65000, 7, 0xFFFFFFFFu, 8}};
  put(std::size(entries), 2);
  for (const auto& e : entries) {
    put(e.tag, 2), put(e.type, 2), put(e.count, 4), put(e.value, 4);
  }
  put(0, 4);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
  std::fclose(f);
}

// A run is weighed by what its file can hold and by the copies its result's
// coder makes: a tag's claimed count beyond the file's size holds no more
// than the file, and a JPEG result makes no copy of an XMP packet it leaves
// out. Each peaks at a good part of its plan and runs in what it plans.
TEST(MetadataPlan, APlanWeighsWhatTheFileHoldsAndTheResultKeeps) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers keep freed memory and add their own: peaks say nothing of the run's";
#endif
  ScratchDir dir;
  const std::string claiming = dir / "claiming.tif", xmp = dir / "xmp.png";
  WriteTiffClaimingValues(claiming);
  WriteInChild(xmp, Kind::Xmp, 40 * kMB);
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"a tag claiming 0xFFFFFFFF values", {claiming, dir / "o.png"}},
      {"40 MB of XMP to a JPEG result", {"--threads", "2", xmp, dir / "o.jpg"}},
      {"40 MB of XMP to a JPEG result on one thread", {"--threads", "1", xmp, dir / "o.jpg"}},
      {"40 MB of XMP to a JPEG of another mode", {"--set", "Foky=Fo07", xmp, dir / "o.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-q", "--memory-report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const MeasuredRun r = RunMeasured(args, "", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const int64_t plan = PlanOf(r.err);
    ASSERT_GT(plan, 0) << r.err;
    EXPECT_LE(r.peakBytes, plan) << r.err;
    EXPECT_GE(r.peakBytes, plan * 3 / 4) << "peak " << r.peakBytes << " of a plan of " << plan;
    std::printf("[ peak/plan ] %s: %.3f\n", c.what, double(r.peakBytes) / double(plan));
    // Planned in what it needs, it goes through.
    std::vector<std::string> again(c.args.begin(), c.args.end());
    again.insert(again.begin(), "-q");
    const MeasuredRun limited = RunMeasured(again, std::to_string(plan), dir);
    EXPECT_EQ(limited.status, 0) << limited.err;
  }
}

// An export of a metadata-heavy picture peaks within its plan too: its
// coder's copies of the colour profile are weighed with the rest.
TEST(MetadataPlan, AnExportOfAMetadataHeavyPicturePeaksWithinItsPlan) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers keep freed memory and add their own: peaks say nothing of the run's";
#endif
  ScratchDir dir;
  const std::string icc = WriteTiffWithProfile(dir, 10 * kMB);
  const std::string xmp = dir / "xmp.png", exif = dir / "exif.png", text = dir / "text.png";
  WriteInChild(xmp, Kind::Xmp, 10 * kMB);
  WriteInChild(exif, Kind::Exif, 10 * kMB);
  WriteInChild(text, Kind::Text, 10 * kMB);
  const struct {
    const char* what;
    std::string path;
  } inputs[] = {{"a colour profile", icc}, {"XMP", xmp}, {"EXIF", exif}, {"text", text}};
  for (const auto& in : inputs) {
    for (const ExportCase& e : kExports) {
      SCOPED_TRACE(std::string("10 MB of ") + in.what + " to " + e.what);
      std::vector<std::string> args = {"-q", "--memory-report", "--threads", "2", "--set", "Foky=Fo07"};
      const std::vector<std::string> save = ExportArgs(e, dir);
      args.insert(args.end(), save.begin(), save.end());
      args.push_back(in.path);
      const MeasuredRun r = RunMeasured(args, "", dir);
      ASSERT_EQ(r.status, 0) << r.err;
      const int64_t plan = PlanOf(r.err);
      ASSERT_GT(plan, 0) << r.err;
      EXPECT_LE(r.peakBytes, plan) << r.err;
      std::printf("[ peak/plan ] %s from %s: %.3f\n", e.what, in.what, double(r.peakBytes) / double(plan));
      if (in.path == icc) {
        EXPECT_GT(ReadFile(dir / e.kept).size(), 10 * kMB) << "the profile left out";
      }
      for (const std::string& entry : dir.Entries())
        if (entry.find('_') != std::string::npos || entry.rfind("p.", 0) == 0 || entry.rfind("d.", 0) == 0 ||
            entry.rfind("j.", 0) == 0)
          std::remove((dir / entry).c_str());
    }
  }
}

// Under an address-space limit an export of a picture with a large colour
// profile keeps it whole in every file or fails in the memory's words (exit
// 3): no limit lets a face or map out without it, and none fails the export
// in other words. The limits are found as above: from the least the plan
// does not refuse, steps of 100 KiB across the band where the coders' copies
// were once not weighed.
TEST(MetadataPlan, AnExportUnderAnAddressSpaceLimitKeepsItsProfileOrFailsForMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  ScratchDir dir;
  const std::string icc = WriteTiffWithProfile(dir, 10 * kMB);
  const struct {
    const char* threads;
    ExportCase e;
  } cases[] = {
      {"1", kExports[0]}, {"8", kExports[0]}, {"1", kExports[1]}, {"1", kExports[2]},
      {"1", kExports[4]}, {"8", kExports[4]}, {"1", kExports[5]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.e.what) + " on " + c.threads + " threads");
    std::string said;
    const auto run = [&](int64_t space) {
      std::vector<std::string> args = {"-q", "--threads", c.threads, "--set", "Foky=Fo07"};
      const std::vector<std::string> save = ExportArgs(c.e, dir);
      args.insert(args.end(), save.begin(), save.end());
      args.push_back(icc);
      const MeasuredRun r = RunMeasured(args, "", dir, space);
      said = r.err;
      Outcome o = kFailed;
      if (r.status == 0) {
        // Every file the export wrote carries the profile whole.
        bool whole = true;
        for (const std::string& entry : dir.Entries())
          if (entry.rfind("c_", 0) == 0 || entry.rfind("p.", 0) == 0 || entry.rfind("d.", 0) == 0)
            whole = whole && ReadFile(dir / entry).size() > 10 * kMB;
        whole = whole && Exists(dir / c.e.kept);
        o = whole ? kWritten : kFailed;
      } else if (r.status == 3 && (r.err.find(" while it runs, more than ") != std::string::npos ||
                                   r.err.find("out of memory") != std::string::npos ||
                                   r.err.find("to map the plug-in") != std::string::npos)) {
        o = kRefused;
      }
      for (const std::string& entry : dir.Entries())
        if (entry.rfind("c_", 0) == 0 || entry.rfind("p.", 0) == 0 || entry.rfind("d.", 0) == 0)
          std::remove((dir / entry).c_str());
      return o;
    };
    ScanFromTheLeastLimitPassed(run, said);
  }
}

}  // namespace
}  // namespace gyhost_e2e
