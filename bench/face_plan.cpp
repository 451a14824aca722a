// The layered export of a solid's face groups: the planning that finds each
// group's narrowest turn (the solid built once, every trial turn measured on
// it) and the set-up of one planned group as each layer's render asks for
// it. Geodesic 20 I 5 (mode 198) and the twistless rind (248) have hundreds
// of groups, geodesic 12 I 4 and I 5 (193, 194) 960 and 1,500; their whole
// plan must stay within seconds.
//
// With --faces-modes=N the program lists, instead, every output mode whose
// solid exports as faces with N groups or more, "mode groups" a line (for
// bench/faces_export.sh).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "polybuild/setup/face_groups.h"
#include "polybuild/setup/polyhedron_setup.h"
#include "polyhedron/mode_polyhedron_table.h"
#include "polyhedron/nets/net_fit.h"
#include "support/poly_setup.h"

namespace {

constexpr float kTabDepth = 0.05f;

void BM_PlanFaceGroups(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  PolyPtr poly = NewPolyRecord();
  DarOzoPolySetup(mode, poly.get(), 1.0f, kTabDepth, 1, 0.0f, 3, nullptr, 1);
  const int32_t groups = NewCountFacegroupsInPoly(poly.get());
  std::vector<float> x(groups), y(groups), angle(groups);
  CrammingPlan plan{x.data(), y.data(), angle.data(), 0.0f, nullptr, nullptr};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        PlanCrammingForExportation_core(mode, groups, nullptr, poly.get(), kTabDepth, 1, &plan));
  }
  state.counters["groups"] = groups;
}
BENCHMARK(BM_PlanFaceGroups)->Arg(198)->Arg(248)->Arg(193)->Arg(194)->Unit(benchmark::kMillisecond)->Iterations(2);

// One layer's solid: the group's planned turn and placement, built whole.
void BM_PlannedGroupSetup(benchmark::State& state) {
  const int32_t mode = int32_t(state.range(0));
  PolyPtr poly = NewPolyRecord();
  float turn = 0.0f;
  for (auto _ : state) {
    poly->setupCache.outputMode = kPolySetupCacheEmpty;
    turn += 0.25f;
    DarOzoPolySetup(mode, poly.get(), 1.0f, kTabDepth, kCramPlanned, turn, 3, nullptr, 1);
    benchmark::DoNotOptimize(poly->nTriangles);
  }
}
BENCHMARK(BM_PlannedGroupSetup)->Arg(198)->Arg(248)->Arg(193)->Arg(194)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Output modes run from 0 to a little over a thousand.
constexpr int32_t kLastOutputMode = 1200;

// The solid as the export counts its groups: from the dialog's preview, at
// the default tab size.
void ListFaceModes(int32_t least) {
  PolyPtr poly = NewPolyRecord();
  for (int32_t mode = 0; mode <= kLastOutputMode; ++mode) {
    if (!IsExportablePolyhedron(mode)) continue;
    poly->setupCache.outputMode = kPolySetupCacheEmpty;
    DarOzoPolySetup(mode, poly.get(), 1.0f, kTabDepth, kCramUnitOnly, 0.0f, 3, nullptr, 0);
    if (poly->n3DFaces <= 0) continue;
    const int32_t groups = NewCountFacegroupsInPoly(poly.get());
    if (groups >= least) std::printf("%d %d\n", int(mode), int(groups));
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr char kListFlag[] = "--faces-modes=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kListFlag, sizeof kListFlag - 1) == 0) {
      ListFaceModes(int32_t(std::atoi(argv[i] + sizeof kListFlag - 1)));
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
