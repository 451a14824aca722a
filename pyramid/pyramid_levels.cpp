/*
 * Builds each coarser pyramid level from the one below it, level by level, because level L + 1 is
 * read from level L. Each level is built in pieces of whole 16-row bands. When the owner has task
 * records, a piece's bands go to RunItemsOnTasks; otherwise the piece is reduced on this thread
 * through DoStandardTasks. The optional stop callback is polled between pieces. The high-quality
 * path resamples with unit-colour reads and then writes each pixel in the level's own stored
 * format.
 */
#include "pyramid/pyramid_levels.h"

#include <algorithm>

#include "frame/base/task_pool.h"
#include "projection/task_record.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "pyramid/pyramid_reduce.h"
#include "pyramid/pyramid_sampling.h"

namespace {

// True only for a pyramid with an owner whose task pool holds at least one record; a null owner
// means the levels are built serially.
bool OwnerHasTasks(const PyramidDescriptor* p) {
  if (!p->owner) return false;
  const TaskPoolState pool = TaskPoolStateOf(p->owner);
  return pool.records && pool.recordCount > 0;
}

// Scales a unit value to the stored range and truncates it; zero, negative and NaN give 0, and
// anything at or past full gives full. For example, 0.5 × 255 = 127.5 stores 127.
int32_t StoredComponent(float unit, float full) {
  const float v = unit * full;
  if (!(v > 0.0f)) return 0;
  return v >= full ? int32_t(full) : int32_t(v);
}

// Rows of a level reduced as one item: enough to be worth taking, few
// enough that a level's first build, 1024 rows, makes dozens of them.
constexpr int32_t kLevelBandRows = 16;

// Band b covers destination rows top + 16b up to the smaller of bottom and top + 16b + 16. For
// example, rows 32..72 make band 2 span rows 64..72. Because bands never overlap, the tasks write
// disjoint rows.
void ReduceLevelBand(void* context, int32_t band) {
  const auto* job = static_cast<const MipLevelJob*>(context);
  Rect strip = job->destination;
  strip.top = int16_t(job->destination.top + band * kLevelBandRows);
  strip.bottom = int16_t(std::min<int32_t>(job->destination.bottom, strip.top + kLevelBandRows));
  UpdateNextSmallerLevel_core(job->mipPyramid, job->mipLevel, &strip);
}

}  // namespace

bool DoStandardTasks(PerTaskStuffType* task, int32_t kind) {
  if (kind != TaskKind_PyramidLevel && kind != TaskKind_PyramidLevelHQ) return false;
  const auto* job = static_cast<const MipLevelJob*>(task->job);
  // A missing job still counts as handled, so the caller does not pass the record on; nothing is
  // reduced.
  if (!job) return true;
  if (kind == TaskKind_PyramidLevel)
    UpdateNextSmallerLevel_core(job->mipPyramid, job->mipLevel, &task->strip);
  else
    UpdateNextSmallerLevel_high_quality_core(job->mipPyramid, job->mipLevel, &task->strip);
  return true;
}

void paint_mipmap_of_pyramid(PyramidDescriptor* pyramid) { paint_mipmap_of_pyramid_until(pyramid, nullptr); }

bool paint_mipmap_of_pyramid_until(PyramidDescriptor* pyramid, const PyramidStop* stop) {
  if (!pyramid || !pyramid->tileTable || pyramid->topLevel < 1) return true;
  // Asked once a piece's worth of pixels has been built since the last
  // question, never before the first: a small picture's levels, built in a
  // few milliseconds, leave the host's count of polls as it was.
  int64_t sinceAsked = 0;
  for (int32_t L = 0; L < pyramid->topLevel; ++L) {
    // The width is kept at least 1 so that bandPixels is never zero in the division below.
    const int32_t width = std::max(pyramid->levelWidth[L + 1], 1), rows = pyramid->levelHeight[L + 1];
    // A level is built in pieces of whole bands: the bands write rows of
    // their own, so the pieces give the same bytes as one pass over it.
    const int64_t bandPixels = int64_t(kLevelBandRows) * width;
    // With a stop, a piece holds as many whole bands as fit in kPyramidStopPixels, and at least
    // one. For example, width 1024 gives 16384 pixels per band, which makes 128 bands, or 2048
    // rows. Without a stop, the whole level is one piece.
    const int32_t piece = stop ? int32_t(std::max<int64_t>(1, kPyramidStopPixels / bandPixels)) * kLevelBandRows
                               : std::max(rows, 1);
    for (int32_t top = 0; top < rows; top += piece) {
      const int32_t bottom = std::min(rows, top + piece);
      // The check runs before a piece is built, so the first piece is never asked. A stop leaves
      // this level partly built.
      if (stop && sinceAsked >= kPyramidStopPixels) {
        if (stop->requested && stop->requested(stop->context)) return false;
        sinceAsked = 0;
      }
      sinceAsked += int64_t(bottom - top) * width;
      MipLevelJob job{pyramid, L, Rect{int16_t(top), 0, int16_t(bottom), int16_t(width)}};
      if (OwnerHasTasks(pyramid)) {
        // Rounds the band count up: 40 rows make 3 bands, the last one 8 rows high.
        const int32_t bands = (bottom - top + kLevelBandRows - 1) / kLevelBandRows;
        // The job lives on this stack, so every band must be done before the loop moves on.
        RunItemsOnTasks(pyramid->owner, bands, ReduceLevelBand, &job);
      } else {
        // The serial path goes through the same dispatch a worker task would use.
        PerTaskStuffType task{};
        task.kind = TaskKind_PyramidLevel;
        task.strip = job.destination;
        task.job = &job;
        DoStandardTasks(&task, TaskKind_PyramidLevel);
      }
    }
  }
  return true;
}

void UpdateNextSmallerLevel_high_quality_core(PyramidDescriptor* p, int32_t level, Rect* strip) {
  if (!ClipReductionStrip(p, level, strip)) return;
  const int32_t kind = p->dataKind;
  if (kind != PyramidDataKind_Packed8 && kind != PyramidDataKind_Four16 && kind != PyramidDataKind_FourFloat)
    return;
  const float stepX = p->pixelStepX[level + 1], stepY = p->pixelStepY[level + 1];
  for (int32_t Y = strip->top; Y < strip->bottom; ++Y) {
    for (int32_t X = strip->left; X < strip->right; ++X) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < 6; ++j) {
        // Six taps per axis, at X − 0.75 through X + 1.75 in half-pixel steps, scaled by the
        // destination level's step.
        const float v = (float(Y) - 0.75f + 0.5f * float(j)) * stepY;
        for (int i = 0; i < 6; ++i) {
          const int32_t w = kReductionWeights[j][i];
          // Zero-weight taps, the corners, cost no sample read.
          if (w == 0) continue;
          const float u = (float(X) - 0.75f + 0.5f * float(i)) * stepX;
          float c[4];
          get_unit_ramped_wrapped_pyramid_sample_point(u, v, p, level, c);
          for (int k = 0; k < 4; ++k) sum[k] += float(w) * c[k];
        }
      }
      float unit[4];
      for (int k = 0; k < 3; ++k) unit[k] = KeptFloat(sum[k] * kReductionScaleFloat);
      // Only alpha is capped at 1; the colour channels are kept as KeptFloat returns them.
      unit[3] = std::min(KeptFloat(sum[3] * kReductionScaleFloat), 1.0f);
      if (kind == PyramidDataKind_FourFloat) {
        set_pyramid_sample_point128bit_floats(X, Y, p, level + 1, unit[0], unit[1], unit[2], unit[3]);
      } else {
        const float full = p->fromUnitScale;
        set_pyramid_sample_pointColor(X, Y, p, level + 1, StoredComponent(unit[0], full),
                                      StoredComponent(unit[1], full), StoredComponent(unit[2], full),
                                      StoredComponent(unit[3], full));
      }
    }
  }
}
