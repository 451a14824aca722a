/*
 * Maps each batch input to its output under a folder or a {name} pattern, then renders the inputs
 * one by one through the caller's single-file function. PlanBatch runs first and turns every clash
 * into a per-item problem, so RunBatch only has to skip those items and render the rest, each with
 * its own copy of the options. Failures are gathered by file and the loop goes on; an interruption
 * ends it at once with a "cancelled after" line. Every message goes through WriteMessageLine with
 * the "gyrelle: " prefix.
 */
#include "host/cli/batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "host/callbacks.h"
#include "host/io/image_io.h"
#include "host/progress.h"
#include "host/run_host.h"

namespace gyhost {

namespace {

namespace fs = std::filesystem;

void Say(const std::string& text) { WriteMessageLine(("gyrelle: " + text).c_str()); }

// One spelling per file, so that "out/a.png" and "./out//a.png" collide.
std::string SameFile(const std::string& path) {
  std::error_code ec;
  // Both calls share `ec`, so an error from either one leads to the lexical fallback. That
  // fallback still folds "." and doubled slashes, but it does not resolve symlinks.
  // weakly_canonical also copes with an output file that does not exist yet.
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::path(path).lexically_normal().string() : p.string();
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Extension(const std::string& path) {
  const fs::path p(path);
  // The extension keeps its leading dot, and a name such as ".hidden" has none, so it gives "".
  return p.has_extension() ? p.extension().string() : "";
}

std::string OutputFor(const std::string& input, const std::string& target, const std::string& format) {
  const std::string stem = fs::path(input).stem().string();
  const std::string extension = format.empty() ? Extension(input) : "." + format;
  // Only the first {name} is replaced. For input "pics/a.tif" with no format: target
  // "out/{name}_moll.png" gives "out/a_moll.png", target "out/{name}" has no known extension so
  // ".tif" is appended ("out/a.tif"), and a folder target "out" gives "out/a.tif".
  const size_t at = target.find("{name}");
  if (at == std::string::npos) return (fs::path(target) / (stem + extension)).string();
  std::string out = target;
  out.replace(at, 6, stem);
  return FormatFromExtension(out) == ImageFormat::Unknown ? out + extension : out;
}

// The folder and any folders above it that are missing; false (and said)
// when it cannot be had.
bool MakeFolder(const std::string& folder) {
  if (IsFolder(folder)) return true;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Checking IsFolder again catches a path that exists but is a file. When no error code was set,
  // that case is said as "it is not a folder".
  if (ec || !IsFolder(folder)) {
    Say("cannot make the output folder " + folder + ": " + (ec ? ec.message() : "it is not a folder"));
    return false;
  }
  return true;
}

}  // namespace

std::vector<BatchItem> PlanBatch(const std::vector<std::string>& inputs, const std::string& target,
                                 const std::string& format) {
  std::vector<BatchItem> items;
  std::vector<std::string> inputFiles;
  // Each input's single spelling is worked out once here and compared against every output below.
  for (const std::string& in : inputs) inputFiles.push_back(SameFile(in));
  for (size_t i = 0; i < inputs.size(); ++i) {
    BatchItem item;
    item.input = inputs[i];
    const std::string out = OutputFor(inputs[i], target, format);
    const std::string outFile = SameFile(out);
    // Once a problem is set, the checks that follow are skipped because each of them requires
    // `problem` to be empty.
    if (IsFolder(inputs[i])) item.problem = "it is a folder, not an image";
    // Every input is compared, the item's own included. So input "a.png" with target "." resolves
    // to the input itself and is refused.
    for (size_t j = 0; j < inputs.size() && item.problem.empty(); ++j)
      if (inputFiles[j] == outFile) item.problem = "its output " + out + " would replace the input " + inputs[j];
    // Earlier items that have a problem keep an empty output and take part in no comparison, so
    // the first item to claim an output keeps it.
    for (const BatchItem& earlier : items)
      if (item.problem.empty() && !earlier.output.empty() && SameFile(earlier.output) == outFile)
        item.problem = "its output " + out + " is already the output of " + earlier.input;
    if (item.problem.empty()) item.output = out;
    items.push_back(item);
  }
  return items;
}

int RunBatch(const HostOptions& o, const std::function<int(const HostOptions&, bool* written)>& renderOne) {
  // A folder target is made before anything is planned, and a failure here ends the batch before
  // any item is rendered. A pattern's folders are made per item further down.
  if (o.outputTarget.find("{name}") == std::string::npos && !MakeFolder(o.outputTarget)) return kExitCannotWrite;
  const std::vector<BatchItem> items = PlanBatch(o.inputs, o.outputTarget, o.format);
  // Inputs with no result, and those whose result is in place though the
  // run failed after it (its --record not written).
  std::vector<std::string> failed, failedAfter;
  int32_t written = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const BatchItem& item = items[i];
    if (!item.problem.empty()) {
      Say(item.input + ": not rendered: " + item.problem);
      failed.push_back(item.input);
      continue;
    }
    if (!o.quiet) Say("(" + std::to_string(i + 1) + " of " + std::to_string(items.size()) + ") " + item.input);
    // A pattern's folder ("out/new/{name}.png") is made as OUTDIR is; with
    // {name} in the folder part each result may need its own.
    if (const fs::path folder = fs::path(item.output).parent_path(); !folder.empty() && !MakeFolder(folder.string())) {
      failed.push_back(item.input);
      continue;
    }
    // Each item gets a full copy of the options, with only the input and output changed.
    HostOptions one = o;
    one.input = item.input;
    one.output = item.output;
    bool inPlace = false;
    const int status = renderOne(one, &inPlace);
    // A result counts as written even if the item then fails, for example when its --record is not
    // written.
    if (inPlace) ++written;
    if (status == kExitOK) continue;
    (inPlace ? failedAfter : failed).push_back(item.input);
    // The loop stops whether the render reported the interruption or only the flag was raised.
    // Items that were never reached are not listed as failed.
    if (status == kExitInterrupted || InterruptRequested()) {
      Say("cancelled after " + std::to_string(written) + " of " + std::to_string(items.size()) + " files");
      // As a shell reports the signal that stopped the batch: 143 for SIGTERM.
      return InterruptRequested() ? InterruptExitStatus() : kExitInterrupted;
    }
  }
  if (failed.empty() && failedAfter.empty()) {
    if (!o.quiet) Say("all " + std::to_string(items.size()) + " files written");
    return kExitOK;
  }
  auto names = [](const std::vector<std::string>& files) {
    std::string s;
    for (const std::string& f : files) s += " " + f;
    return s;
  };
  // Example: with 5 items, where b.png failed and c.png failed after its result was in place, the
  // line reads "4 of 5 files written; failed: b.png; written, but failed after (see above):
  // c.png".
  Say(std::to_string(written) + " of " + std::to_string(items.size()) + " files written" +
      (failed.empty() ? "" : "; failed:" + names(failed)) +
      (failedAfter.empty() ? "" : "; written, but failed after (see above):" + names(failedAfter)));
  return kExitFilterFailed;
}

}  // namespace gyhost
