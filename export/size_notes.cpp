/*
 * Maps each pair of an export kind and its size option to an allowed range and a phrase saying
 * what is made. ExportSizeUsed clamps a typed size into that range. ExportSizeNote calls it and
 * speaks only when the clamp changed the value. A pair that is not in the table passes through
 * unchanged and gets no note.
 */
#include "export/size_notes.h"

#include <algorithm>

#include "export/export_limits.h"

namespace {

struct SizeRow {
  const char* kind;
  const char* option;
  int64_t least, most;
  const char* result;  // what is made, '%' standing for the size used
};

// A cube face above the top is more than any input can fill and is refused
// (export_limits.h) rather than made smaller. A brick sphere's note names
// its range whole.
const SizeRow kSizes[] = {
    {"faces", "size", 2, kExportSheetMaxSide, "the document's longer side is % pixels"},
    {"obj", "size", 2, kExportSheetMaxSide, "the texture is % pixels a side"},
    {"polymap", "size", 2, kExportSheetMaxSide, "the map is % pixels high"},
    {"psd", "width", 2, kExportSheetMaxSide, "the document is % pixels wide"},
    {"psd", "height", 2, kExportSheetMaxSide, "the document is % pixels high"},
    {"cubemap", "face", 2, kExportSheetMaxSide, "the faces are % pixels a side"},
    {"ldraw", "layers", 3, 150, "the sphere is built of % layers"},
    {"brickstats", "layers", 3, 150, "the sphere is built of % layers"},
};

// Kind and option must both match exactly; psd has one row for width and another for height.
const SizeRow* Find(const std::string& kind, const std::string& option) {
  for (const SizeRow& row : kSizes)
    if (kind == row.kind && option == row.option) return &row;
  return nullptr;
}

// Only the brick sphere rows, whose option is "layers", name their whole range; pixel sizes name
// only the bound that was crossed.
bool NamesItsRange(const SizeRow& row) { return std::string(row.option) == "layers"; }

}  // namespace

int64_t ExportSizeUsed(const std::string& kind, const std::string& option, int64_t typed) {
  const SizeRow* row = Find(kind, option);
  // ldraw layers 200 becomes 150 and 1 becomes 3; a pair not listed keeps any value, negative
  // included.
  return row ? std::clamp(typed, row->least, row->most) : typed;
}

std::string ExportSizeNote(const std::string& kind, const std::string& option, int64_t typed) {
  const SizeRow* row = Find(kind, option);
  const int64_t used = ExportSizeUsed(kind, option, typed);
  if (!row || used == typed) return "";
  std::string result = row->result;
  // Each result phrase carries exactly one '%', replaced by the size used.
  result.replace(result.find('%'), 1, std::to_string(used));
  const std::string where = NamesItsRange(*row)
                                ? "outside " + std::to_string(row->least) + ".." + std::to_string(row->most)
                                : (typed < used ? "below " : "above ") + std::to_string(used);
  // ldraw layers=200 gives "layers=200 is outside 3..150; the sphere is built of 150 layers"; psd
  // width=1 gives "width=1 is below 2; the document is 2 pixels wide".
  return option + "=" + std::to_string(typed) + " is " + where + "; " + result;
}
